#include "run/clip_build.h"

#include "engine/fileops.h"
#include "engine/record_file.h"
#include "renaming/wording.h"
#include "run/failure_reason.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// How much of a line of ffmpeg's error output is kept, and how many of its
// last lines are shown: they are what tell why.
constexpr qsizetype kErrorKept = 4096;
constexpr int kErrorLinesShown = 8;

bool Exists(const std::string& path)
{
    struct stat st;
    return ::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

std::string InFolder(const std::string& folder, const std::string& name)
{
    return (folder == "/" ? std::string() : folder) + "/" + name;
}

// The encode's own file in the frames' folder, removed unless it has become the clip.
class Scratch {
public:
    Scratch(const std::string& folder, const std::string& extension)
    {
        std::string path = InFolder(folder, ".moraven-clip-XXXXXX" + extension);
        const int fd = ::mkostemps(path.data(), int(extension.size()), O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            return;
        }
        // Made as only its owner may read it; the clip is the user's file like any other.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        path_ = path;
        name_ = path.substr(path.rfind('/') + 1);
    }
    ~Scratch()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    bool Made() const { return !path_.empty(); }
    int Error() const { return error_; }
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    void Landed() { path_.clear(); }

private:
    std::string path_, name_;
    int error_ = 0;
};

// The list of frames, written a line at a time to a temporary file of its own.
bool WriteListFile(QTemporaryFile& list, const NumberedFrames& frames, const FrameRate& rate, bool holdHoles)
{
    if (!list.open())
        return false;
    bool written = true;
    WriteFrameList(frames, rate, holdHoles, [&](std::string_view line) {
        written = written && list.write(line.data(), qint64(line.size())) == qint64(line.size()) &&
                  list.putChar('\n');
    });
    return written && list.flush();
}

std::string LastLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.trimmed().split('\n');
    if (lines.size() > kErrorLinesShown)
        lines = lines.mid(lines.size() - kErrorLinesShown);
    return lines.join('\n').toStdString();
}

ClipOutcome Outcome(ClipOutcome::What what, std::string why = {}, int error = 0)
{
    ClipOutcome outcome;
    outcome.what = what;
    outcome.why = std::move(why);
    outcome.error = error;
    return outcome;
}

// Gives the finished clip the first free name; another program that takes a
// name first keeps its file, and the clip takes the next.
ClipOutcome Land(Scratch& scratch, const std::string& folder, const std::string& extension)
{
    for (;;) {
        const std::string name = FreeClipName(folder, extension);
        if (MoveFileA(scratch.Path(), InFolder(folder, name))) {
            scratch.Landed();
            ClipOutcome built = Outcome(ClipOutcome::Built);
            built.name = name;
            struct stat st;
            if (::stat(InFolder(folder, name).c_str(), &st) == 0)
                built.bytes = st.st_size;
            return built;
        }
        if (errno != EEXIST)
            return Outcome(ClipOutcome::NotWritten, FailureReason(errno), errno);
    }
}

// The names a build may leave behind should the program be killed during it.
bool LeftByABuild(const std::string& path)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.starts_with(".moraven-clip-") || name.starts_with("moraven-frames-");
}

constexpr std::string_view kGoingRecord = "clip-going-";

// While a build goes on, the state folder names its files, so that the next
// start clears them should this one be killed. The record carries the
// program's process number: a Moraven on another display builds on.
class GoingRecord {
public:
    GoingRecord(const std::string& scratch, const std::string& list)
    {
        RecordFileWriter writer;
        path_ = StateFilePath(std::string(kGoingRecord) + std::to_string(::getpid()));
        if (path_.empty() || !writer.Begin(path_))
            return;
        writer.Add(scratch);
        if (!list.empty())
            writer.Add(list);
        if (!writer.Commit())
            path_.clear();
    }
    ~GoingRecord()
    {
        if (!path_.empty())
            RemoveRecordFile(path_);
    }
    GoingRecord(const GoingRecord&) = delete;
    GoingRecord& operator=(const GoingRecord&) = delete;

private:
    std::string path_;
};

}  // namespace

std::vector<std::string> ClearKilledBuild()
{
    std::vector<std::string> cleared;
    const std::string any = StateFilePath(std::string(kGoingRecord) + "0");
    if (any.empty())
        return cleared;
    const std::string folder = any.substr(0, any.rfind('/'));
    QDir state(QFile::decodeName(folder.c_str()));
    for (const QString& name : state.entryList({QString::fromUtf8(kGoingRecord.data(), kGoingRecord.size()) + "*"},
                                               QDir::Files | QDir::Hidden | QDir::System)) {
        bool numbered = false;
        const pid_t pid = pid_t(name.mid(int(kGoingRecord.size())).toLong(&numbered));
        // A program that still runs is still building.
        if (!numbered || pid <= 0 || ::kill(pid, 0) == 0 || errno == EPERM)
            continue;
        const std::string record = folder + "/" + name.toStdString();
        ReadRecordFile(record, [&](std::string_view path) {
            const std::string file(path);
            if (LeftByABuild(file) && ::unlink(file.c_str()) == 0)
                cleared.push_back(file);
        });
        RemoveRecordFile(record);
    }
    return cleared;
}

std::string FreeClipName(const std::string& folder, const std::string& extension)
{
    for (int n = 1;; ++n) {
        const std::string name = (n == 1 ? std::string("clip") : "clip-" + std::to_string(n)) + extension;
        if (!Exists(InFolder(folder, name)))
            return name;
    }
}

struct ClipBuild::State {
    NumberedFrames frames;
    FrameRate rate;
    ClipChoice choice;
    Progress progress;
    Ended ended;

    std::unique_ptr<QTemporaryFile> list;
    std::unique_ptr<Scratch> scratch;
    std::unique_ptr<GoingRecord> record;
    QString ffmpeg, ffprobe;
    QProcess* child = nullptr;  // ffprobe or ffmpeg, whichever runs now
    bool encoding = false;      // the child is ffmpeg
    QTimer* killer = nullptr;
    EncodeProgress report;
    std::unique_ptr<EncodeLog> log;
    QByteArray errorText;       // the log's last piece, not yet a whole line
    QByteArray probed;          // what ffprobe said
    FrameSize firstSize;
    std::string refusal;        // why the build was ended: a frame not of the first's size
    bool stopping = false;
    bool over = false;
};

ClipBuild::ClipBuild(NumberedFrames frames, FrameRate rate, ClipChoice choice, Progress progress, Ended ended,
                     QObject* parent)
    : QObject(parent), state_(std::make_unique<State>())
{
    state_->frames = std::move(frames);
    state_->rate = std::move(rate);
    state_->choice = choice;
    state_->progress = std::move(progress);
    state_->ended = std::move(ended);
    state_->log = std::make_unique<EncodeLog>(state_->rate);
}

ClipBuild::~ClipBuild()
{
    if (Going()) {
        // No more is heard of it; it is gone before its scratch file goes.
        state_->child->disconnect(this);
        state_->child->kill();
        state_->child->waitForFinished(-1);
    }
}

bool ClipBuild::Going() const
{
    return state_->child && state_->child->state() != QProcess::NotRunning;
}

void ClipBuild::End(ClipOutcome outcome)
{
    State& s = *state_;
    if (s.over)
        return;
    s.over = true;
    s.killer->stop();
    // A clip that did not land leaves nothing; the list goes with the build.
    s.scratch.reset();
    s.list.reset();
    s.record.reset();
    s.ended(outcome);  // may destroy the build later: nothing of it is touched after
}

QProcess* ClipBuild::Child(const QString& program, const QStringList& arguments)
{
    State& s = *state_;
    if (s.child)
        s.child->deleteLater();
    s.child = new QProcess(this);
    s.child->setProgram(program);
    s.child->setArguments(arguments);
    // The folder by its bytes: a name that is not UTF-8 would not survive a QString.
    const std::string folder = s.frames.folder;
    const pid_t program_ = ::getpid();
    s.child->setChildProcessModifier([folder, program_] {
        // The child ends with the program, however the program ends: a kill
        // leaves no encode going on alone.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != program_)
            ::_exit(127);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
    });
    connect(s.child, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            End(Outcome(ClipOutcome::Failed, state_->child->errorString().toStdString()));
    });
    return s.child;
}

void ClipBuild::Start()
{
    State& s = *state_;
    s.killer = new QTimer(this);
    s.killer->setSingleShot(true);
    connect(s.killer, &QTimer::timeout, this, [this] {
        if (Going())
            state_->child->kill();
    });
    if (s.stopping)
        return End(Outcome(ClipOutcome::Stopped));
    if (std::string why = LineBreakRefusal(s.frames); !why.empty())
        return End(Outcome(ClipOutcome::Refused, why));

    s.ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    s.ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (s.ffmpeg.isEmpty() || s.ffprobe.isEmpty())
        return End(Outcome(ClipOutcome::NoEncoder));

    // Fitting needs the first frame's size before the first frame is read.
    if (!s.choice.fitSizes)
        return Encode();
    QProcess* probe = Child(s.ffprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "stream=width,height", "-of", "csv=p=0:s=x",
                                        QString::fromStdString("./" + s.frames.NameOf(s.frames.numbers.front()))});
    connect(probe, &QProcess::finished, this, [this] {
        State& s = *state_;
        if (s.stopping)
            return End(Outcome(ClipOutcome::Stopped));
        const QList<QByteArray> sides = s.child->readAllStandardOutput().trimmed().split('x');
        s.firstSize = {sides.value(0).toULongLong(), sides.value(1).toULongLong()};
        Encode();
    });
    probe->start(QIODevice::ReadOnly);
}

void ClipBuild::Encode()
{
    State& s = *state_;
    s.list = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/moraven-frames-XXXXXX.ffconcat"));
    if (ReadsFrameList(s.frames) && !WriteListFile(*s.list, s.frames, s.rate, s.choice.holdHoles))
        return End(Outcome(ClipOutcome::NotWritten, s.list->errorString().toStdString()));

    const std::string extension = ClipExtension(s.choice.kind);
    s.scratch = std::make_unique<Scratch>(s.frames.folder, extension);
    if (!s.scratch->Made())
        return End(Outcome(ClipOutcome::NotWritten, FailureReason(s.scratch->Error()), s.scratch->Error()));
    // Should the program be killed, its next start clears what this build left.
    s.record = std::make_unique<GoingRecord>(s.scratch->Path(),
                                             s.list->isOpen() ? s.list->fileName().toStdString() : std::string());

    QStringList arguments;
    for (const std::string& argument : EncodeArguments(s.frames, s.rate, s.choice, s.list->fileName().toStdString(),
                                                       s.scratch->Name(), s.firstSize))
        arguments << QString::fromStdString(argument);
    QProcess* encoder = Child(s.ffmpeg, arguments);
    s.encoding = true;

    connect(encoder, &QProcess::readyReadStandardOutput, this, [this] {
        State& s = *state_;
        const uint64_t before = s.report.frames;
        while (s.child->canReadLine())
            s.report.Read(s.child->readLine().trimmed().toStdString());
        if (s.report.frames != before && !s.stopping)
            s.progress(s.report.frames);
    });
    connect(encoder, &QProcess::readyReadStandardError, this, [this] { ReadLog(); });
    connect(encoder, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        State& s = *state_;
        ReadLog();
        s.encoding = false;
        if (!s.refusal.empty())
            return End(Outcome(ClipOutcome::Refused, s.refusal));
        if (s.stopping)
            return End(Outcome(ClipOutcome::Stopped));
        const std::string& errors = s.log->Errors();
        // Some file systems take a write they have no room for in silence:
        // a folder left with no room at all took no whole clip.
        struct statvfs room;
        const bool full = ::statvfs(s.frames.folder.c_str(), &room) == 0 && room.f_bavail == 0;
        if (full || errors.find("No space left on device") != std::string::npos)
            return End(Outcome(ClipOutcome::NotWritten, FailureReason(ENOSPC), ENOSPC));
        if (status != QProcess::NormalExit || code != 0 || !s.report.ended) {
            std::string why = LastLines(QByteArray::fromStdString(errors));
            if (why.empty())
                why = status == QProcess::NormalExit ? "ffmpeg: exit " + std::to_string(code)
                                                     : s.child->errorString().toStdString();
            return End(Outcome(ClipOutcome::Failed, why));
        }
        s.progress(s.report.frames);
        Verify();
    });
    encoder->start(QIODevice::ReadOnly);
}

void ClipBuild::ReadLog()
{
    State& s = *state_;
    s.errorText += s.child->readAllStandardError();
    qsizetype from = 0;
    for (qsizetype end; (end = s.errorText.indexOf('\n', from)) >= 0; from = end + 1) {
        const QByteArray line = s.errorText.mid(from, end - from).trimmed();
        s.log->Read(std::string_view(line.constData(), size_t(line.size())));
    }
    s.errorText.remove(0, from);
    // A line that never ends is kept no longer than a line worth reading.
    if (s.errorText.size() > kErrorKept)
        s.errorText = s.errorText.right(kErrorKept);
    // A frame not of the first's size ends a build that does not fit them.
    if (!s.choice.fitSizes && s.log->OtherSizeAt() >= 0 && s.refusal.empty()) {
        const FrameSize first = s.log->FirstSize(), other = s.log->OtherSize();
        s.refusal = Filled(Tr("Clip", "Кадр «%1» размером %2×%3, а первый кадр %4×%5; ролик не собран."),
                           {NameAtSlot(uint64_t(s.log->OtherSizeAt())), std::to_string(other.width),
                            std::to_string(other.height), std::to_string(first.width), std::to_string(first.height)});
        s.child->terminate();
        s.killer->start(kGraceMs);
    }
}

std::string ClipBuild::NameAtSlot(uint64_t slot) const
{
    const State& s = *state_;
    for (size_t i = 0; i < s.frames.numbers.size(); ++i)
        if (SlotOf(s.frames, i, s.choice.holdHoles) >= slot)
            return s.frames.NameOf(s.frames.numbers[i]);
    return s.frames.NameOf(s.frames.numbers.back());
}

// What ffmpeg wrote, read back: the end tells the clip as it is.
void ClipBuild::Verify()
{
    State& s = *state_;
    QProcess* probe = Child(s.ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                                        "stream=nb_read_packets:format=duration", "-of", "default=noprint_wrappers=1",
                                        QString::fromStdString("./" + s.scratch->Name())});
    connect(probe, &QProcess::finished, this, [this] {
        State& s = *state_;
        if (s.stopping)
            return End(Outcome(ClipOutcome::Stopped));
        ClipOutcome outcome = Land(*s.scratch, s.frames.folder, ClipExtension(s.choice.kind));
        for (const QByteArray& line : s.child->readAllStandardOutput().split('\n')) {
            bool read = false;
            if (line.startsWith("nb_read_packets=")) {
                const qint64 frames = line.mid(16).trimmed().toLongLong(&read);
                outcome.framesWritten = read ? frames : -1;
            } else if (line.startsWith("duration=")) {
                const double seconds = line.mid(9).trimmed().toDouble(&read);
                outcome.seconds = read ? seconds : -1;
            }
        }
        for (uint64_t number : UnreadNumbers(s.frames, s.choice.holdHoles, s.log->Slots()))
            outcome.unread.push_back(s.frames.NameOf(number));
        outcome.errors = LastLines(QByteArray::fromStdString(s.log->Errors()));
        End(outcome);
    });
    probe->start(QIODevice::ReadOnly);
}

void ClipBuild::Stop()
{
    State& s = *state_;
    if (s.over || s.stopping)
        return;
    // Asked before it has started, the build ends as it starts.
    s.stopping = true;
    if (!Going())
        return;
    s.child->terminate();
    s.killer->start(kGraceMs);
}
