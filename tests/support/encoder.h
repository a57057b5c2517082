#pragma once
// Tests that hand frames to Debian's ffmpeg, as a clip maker does. The test
// machines have it from the set-up script: there a missing ffmpeg fails the
// test; elsewhere the test is skipped.
#include <QByteArray>
#include <QDebug>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <optional>

#define FFMPEG_OR_SKIP()                                                                   \
    do {                                                                                   \
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() ||                          \
            QStandardPaths::findExecutable("ffprobe").isEmpty()) {                         \
            if (qEnvironmentVariable("CI") == "true")                                      \
                QFAIL("ffmpeg and ffprobe are missing; scripts/setup.sh installs them");   \
            QSKIP("ffmpeg and ffprobe are not installed");                                 \
        }                                                                                  \
    } while (false)

// The tool's output; none, with what it said, when it fails.
inline std::optional<QByteArray> RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}
