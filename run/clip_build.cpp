#include "run/clip_build.h"

#include "engine/fileops.h"
#include "engine/record_file.h"
#include "run/failure_reason.h"

#include <QByteArray>
#include <QDir>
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
#include <unistd.h>

namespace {

// How much of ffmpeg's error output is kept: its last lines are what tell why.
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

// Gives the finished clip the first free name; another program that takes a
// name first keeps its file, and the clip takes the next.
ClipOutcome Land(Scratch& scratch, const std::string& folder, const std::string& extension)
{
    for (;;) {
        const std::string name = FreeClipName(folder, extension);
        if (MoveFileA(scratch.Path(), InFolder(folder, name))) {
            scratch.Landed();
            ClipOutcome built{ClipOutcome::Built, name, 0, {}};
            struct stat st;
            if (::stat(InFolder(folder, name).c_str(), &st) == 0)
                built.bytes = st.st_size;
            return built;
        }
        if (errno != EEXIST)
            return {ClipOutcome::NotWritten, {}, 0, FailureReason(errno), errno};
    }
}

}  // namespace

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
    QProcess* encoder = nullptr;
    QTimer* killer = nullptr;
    EncodeProgress report;
    QByteArray errors;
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
}

ClipBuild::~ClipBuild()
{
    if (Going()) {
        // No more is heard of it; it is gone before its scratch file goes.
        state_->encoder->disconnect(this);
        state_->encoder->kill();
        state_->encoder->waitForFinished(-1);
    }
}

bool ClipBuild::Going() const
{
    return state_->encoder && state_->encoder->state() != QProcess::NotRunning;
}

void ClipBuild::Start()
{
    State& s = *state_;
    const auto end = [this](ClipOutcome outcome) {
        State& s = *state_;
        if (s.over)
            return;
        s.over = true;
        s.killer->stop();
        // A clip that did not land leaves nothing; the list goes with the build.
        s.scratch.reset();
        s.list.reset();
        s.ended(outcome);  // may destroy the build: nothing of it is touched after
    };
    s.killer = new QTimer(this);
    s.killer->setSingleShot(true);

    if (s.stopping)
        return end({ClipOutcome::Stopped, {}, 0, {}});
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return end({ClipOutcome::NoEncoder, {}, 0, {}});

    s.list = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/moraven-frames-XXXXXX.ffconcat"));
    if (ReadsFrameList(s.frames) && !WriteListFile(*s.list, s.frames, s.rate, s.choice.holdHoles))
        return end({ClipOutcome::NotWritten, {}, 0, s.list->errorString().toStdString()});

    const std::string extension = ClipExtension(s.choice.kind);
    s.scratch = std::make_unique<Scratch>(s.frames.folder, extension);
    if (!s.scratch->Made())
        return end({ClipOutcome::NotWritten, {}, 0, FailureReason(s.scratch->Error()), s.scratch->Error()});

    QStringList arguments;
    for (const std::string& argument :
         EncodeArguments(s.frames, s.rate, s.choice, s.list->fileName().toStdString(), s.scratch->Name()))
        arguments << QString::fromStdString(argument);
    s.encoder = new QProcess(this);
    s.encoder->setProgram(ffmpeg);
    s.encoder->setArguments(arguments);
    // The folder by its bytes: a name that is not UTF-8 would not survive a QString.
    const std::string folder = s.frames.folder;
    const pid_t program = ::getpid();
    s.encoder->setChildProcessModifier([folder, program] {
        // ffmpeg ends with the program, however the program ends: a kill
        // leaves no encode going on alone.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != program)
            ::_exit(127);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
    });

    const auto readReports = [this] {
        State& s = *state_;
        while (s.encoder->canReadLine())
            s.report.Read(s.encoder->readLine().trimmed().toStdString());
        s.errors += s.encoder->readAllStandardError();
        if (s.errors.size() > kErrorKept)
            s.errors = s.errors.right(kErrorKept);
    };
    connect(s.encoder, &QProcess::readyReadStandardOutput, this, [this, readReports] {
        const uint64_t before = state_->report.frames;
        readReports();
        if (state_->report.frames != before && !state_->stopping)
            state_->progress(state_->report.frames);
    });
    connect(s.encoder, &QProcess::readyReadStandardError, this, readReports);
    connect(s.encoder, &QProcess::errorOccurred, this, [this, end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end({ClipOutcome::Failed, {}, 0, state_->encoder->errorString().toStdString()});
    });
    connect(s.encoder, &QProcess::finished, this, [this, end, readReports](int code, QProcess::ExitStatus status) {
        State& s = *state_;
        readReports();
        if (s.stopping)
            return end({ClipOutcome::Stopped, {}, 0, {}});
        if (status != QProcess::NormalExit || code != 0 || !s.report.ended) {
            std::string why = LastLines(s.errors);
            if (why.empty())
                why = status == QProcess::NormalExit ? "ffmpeg: exit " + std::to_string(code)
                                                     : s.encoder->errorString().toStdString();
            return end({ClipOutcome::Failed, {}, 0, why});
        }
        s.progress(s.report.frames);
        end(Land(*s.scratch, s.frames.folder, ClipExtension(s.choice.kind)));
    });
    connect(s.killer, &QTimer::timeout, this, [this] {
        if (Going())
            state_->encoder->kill();
    });
    s.encoder->start(QIODevice::ReadOnly);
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
    s.encoder->terminate();
    s.killer->start(kGraceMs);
}
