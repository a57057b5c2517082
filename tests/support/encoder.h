#pragma once
// Tests that hand frames to Debian's ffmpeg, as a clip maker does. The test
// machines have it from the set-up script: there a missing ffmpeg fails the
// test; elsewhere the test is skipped.
#include <QStandardPaths>

#define FFMPEG_OR_SKIP()                                                                   \
    do {                                                                                   \
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty() ||                          \
            QStandardPaths::findExecutable("ffprobe").isEmpty()) {                         \
            if (qEnvironmentVariable("CI") == "true")                                      \
                QFAIL("ffmpeg and ffprobe are missing; scripts/setup.sh installs them");   \
            QSKIP("ffmpeg and ffprobe are not installed");                                 \
        }                                                                                  \
    } while (false)
