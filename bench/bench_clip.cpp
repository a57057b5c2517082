// Times "Собрать ролик" through the box against the same ffmpeg command run
// by hand over the same frames, in the same run, taking turns, best of three:
//   - 300 frames of 1280×720 without holes, for sharing (H.264, read as a
//     numbered sequence);
//   - the same frames with every tenth number dropped, holes held, for
//     editing (FFV1, read from a frame list, which the command by hand is
//     handed ready-made).
// Both read ffmpeg's log of each frame read, which the box uses to check the clip.
// Prints each time and the ratio; the target is 1.05 at most.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_clip [frames]
#include "support/bench_program.h"
#include "run/job_owner.h"

#include "ren/clip_box.h"
#include "renaming/clip_frames.h"
#include "run/clip_build.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void Die(const char* what)
{
    std::fprintf(stderr, "bench_clip: %s\n", what);
    std::exit(1);
}

// The box over the frames, its kind and holding chosen, then "Собрать",
// and the wait until the box, done, has closed, as the user waits.
void BuildThroughTheBox(const NumberedFrames& frames, ClipChoice choice)
{
    TheJob().Options().clip = choice;
    QPointer<QDialog> box = OpenClipBox({frames, {}});
    if (!box)
        Die("the box did not open");
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == "Собрать")
            QTest::mouseClick(button, Qt::LeftButton);
    while (box && box->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The same arguments, run by hand in the frames' folder.
void BuildByHand(const NumberedFrames& frames, const FrameRate& rate, ClipChoice choice, const QString& list)
{
    QStringList arguments;
    for (const std::string& argument : EncodeArguments(frames, rate, choice, list.toStdString(),
                                                       "by-hand" + ClipExtension(choice.kind)))
        arguments << QString::fromStdString(argument);
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(QString::fromStdString(frames.folder));
    ffmpeg.setStandardOutputFile(QProcess::nullDevice());
    ffmpeg.start("ffmpeg", arguments);
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
        Die("ffmpeg by hand failed");
}

void RemoveClips(const QString& folder)
{
    for (const QString& name : QDir(folder).entryList({"clip*", "by-hand*"}, QDir::Files))
        QFile::remove(folder + "/" + name);
}

void Compare(const char* what, const NumberedFrames& frames, ClipChoice choice)
{
    const FrameRate rate = *ReadFrameRate("30000/1001").rate;
    QTemporaryFile list(QDir::tempPath() + "/bench-clip-XXXXXX.ffconcat");
    if (!list.open())
        Die("no list");
    WriteFrameList(frames, rate, choice.holdHoles, [&](std::string_view line) {
        list.write(line.data(), qint64(line.size()));
        list.putChar('\n');
    });
    list.flush();
    const QString folder = QString::fromStdString(frames.folder);
    double moraven = 1e9, hand = 1e9;
    for (int round = 0; round < 3; ++round) {
        moraven = std::min(moraven, TimeSeconds([&] { BuildThroughTheBox(frames, choice); }));
        if (!QFile::exists(folder + "/clip" + QString::fromStdString(ClipExtension(choice.kind))))
            Die("no clip through the box");
        hand = std::min(hand, TimeSeconds([&] { BuildByHand(frames, rate, choice, list.fileName()); }));
        RemoveClips(folder);
    }
    std::printf("%-44s Moraven %7.3f s   by hand %7.3f s   ratio %.3f\n", what, moraven, hand, moraven / hand);
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 300;
    BenchFolder folder;
    BenchProgram program(argc, argv);
    Application->SetAnswerer([](const BoxRequest&) { return IDOK; });
    const QString frames = folder.path() + "/frames";
    QDir().mkpath(frames);
    if (QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
                                     "-frames:v", QString::number(count), frames + "/shot%05d.png"}) != 0)
        Die("could not make the frames");

    NumberedFrames all{frames.toStdString(), "shot", ".png", 5, {}, {}};
    for (int n = 1; n <= count; ++n)
        all.numbers.push_back(uint64_t(n));
    Compare("sharing, no holes (numbered sequence)", all, {ClipKind::Sharing, true});

    NumberedFrames holed = all;
    holed.numbers.erase(std::remove_if(holed.numbers.begin(), holed.numbers.end(),
                                       [&](uint64_t n) { return n % 10 == 0 && n != uint64_t(count); }),
                        holed.numbers.end());
    Compare("editing, holes held (frame list)", holed, {ClipKind::Editing, true});
    return 0;
}
