#include "run/clip_build.h"

#include "engine/fileops.h"
#include "run/failure_reason.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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
            return {ClipOutcome::NotWritten, {}, 0, FailureReason(errno)};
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

ClipOutcome BuildClip(const NumberedFrames& frames, const FrameRate& rate, ClipChoice choice,
                      const std::function<bool(uint64_t framesDone)>& progress)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return {ClipOutcome::NoEncoder, {}, 0, {}};

    QTemporaryFile list(QDir::tempPath() + QStringLiteral("/moraven-frames-XXXXXX.ffconcat"));
    if (ReadsFrameList(frames) && !WriteListFile(list, frames, rate, choice.holdHoles))
        return {ClipOutcome::NotWritten, {}, 0, list.errorString().toStdString()};

    const std::string extension = ClipExtension(choice.kind);
    Scratch scratch(frames.folder, extension);
    if (!scratch.Made())
        return {ClipOutcome::NotWritten, {}, 0, FailureReason(scratch.Error())};

    QStringList arguments;
    for (const std::string& argument :
         EncodeArguments(frames, rate, choice, list.fileName().toStdString(), scratch.Name()))
        arguments << QString::fromStdString(argument);
    QProcess encoder;
    encoder.setProgram(ffmpeg);
    encoder.setArguments(arguments);
    // The folder by its bytes: a name that is not UTF-8 would not survive a QString.
    const std::string folder = frames.folder;
    encoder.setChildProcessModifier([folder] {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
    });
    encoder.start(QIODevice::ReadOnly);
    if (!encoder.waitForStarted())
        return {ClipOutcome::Failed, {}, 0, encoder.errorString().toStdString()};

    EncodeProgress report;
    QByteArray errors;
    bool going = true;
    const auto readReports = [&] {
        while (encoder.canReadLine())
            report.Read(encoder.readLine().trimmed().toStdString());
        errors += encoder.readAllStandardError();
        if (errors.size() > kErrorKept)
            errors = errors.right(kErrorKept);
    };
    while (going && encoder.state() != QProcess::NotRunning) {
        encoder.waitForReadyRead(50);
        readReports();
        going = progress(report.frames);
    }
    if (!going) {
        encoder.terminate();
        if (!encoder.waitForFinished(5000))
            encoder.kill();
        encoder.waitForFinished(-1);
        return {ClipOutcome::Stopped, {}, 0, {}};
    }
    encoder.waitForFinished(-1);
    readReports();
    if (encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0 || !report.ended) {
        std::string why = LastLines(errors);
        if (why.empty())
            why = encoder.exitStatus() == QProcess::NormalExit ? "ffmpeg: exit " + std::to_string(encoder.exitCode())
                                                               : encoder.errorString().toStdString();
        return {ClipOutcome::Failed, {}, 0, why};
    }
    progress(report.frames);
    return Land(scratch, frames.folder, extension);
}
