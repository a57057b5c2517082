// An unpadded capture set ("screenshot_1" to "screenshot_12") renamed through
// the windows with numbers taken by value, then read by a clip maker as its
// users read it (ffmpeg's image2 with "%04d"): the clip must hold every frame,
// in the order the frames were taken.
#include "support/encoder.h"
#include "support/files.h"
#include "support/fixture.h"

#include "Unit2/Unit2.h"
#include "ren/ren.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <optional>

namespace {

constexpr int kFrames = 12;
constexpr int kSide = 16;

// A grey frame whose shade tells which capture it was.
unsigned char Shade(int number)
{
    return static_cast<unsigned char>(number * 20);
}

std::string Frame(int number)
{
    std::string ppm = "P6\n" + std::to_string(kSide) + " " + std::to_string(kSide) + "\n255\n";
    ppm.append(size_t(kSide * kSide * 3), char(Shade(number)));
    return ppm;
}

}  // namespace

class ClipFromCapturesTest : public QObject {
    Q_OBJECT
private slots:
    void clipHoldsEveryFrameInTheOrderTaken();
};

void ClipFromCapturesTest::clipHoldsEveryFrameInTheOrderTaken()
{
    FFMPEG_OR_SKIP();
    Fixture fixture(Fixture::Drives::System, [](Fixture&) {
        for (int n = 1; n <= kFrames; ++n)
            WriteFile("screenshot_" + std::to_string(n) + ".ppm", Frame(n));
    });

    // What the user does: numbers by value in the file list, every frame into
    // the job list, a pattern, "Переименовать".
    Form2->N4->trigger();
    Form2->N1->trigger();
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    QCOMPARE(Form1->List1->Count(), kFrames);
    Form1->Edit1->SetText("shot####");
    Form1->Edit2->SetText("1");
    QTest::mouseClick(Form1->c2, Qt::LeftButton);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QVERIFY(fixture.boxes.empty());
    QCOMPARE(ReadFile("shot0012.ppm"), Frame(12));

    const QString clip = fixture.Dir() + "/clip.mkv";
    QVERIFY(RunTool("ffmpeg", {"-v", "error", "-nostdin", "-framerate", "25", "-i", fixture.Dir() + "/shot%04d.ppm",
                         "-c:v", "ffv1", clip}));
    const std::optional<QByteArray> counted = RunTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                             "stream=nb_read_frames", "-of", "csv=p=0", clip});
    QVERIFY(counted);
    QCOMPARE(counted->trimmed(), QByteArray::number(kFrames));

    const QByteArray pixels =
        RunTool("ffmpeg", {"-v", "error", "-nostdin", "-i", clip, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}).value_or("");
    const int frameBytes = kSide * kSide * 3;
    QCOMPARE(pixels.size(), kFrames * frameBytes);
    for (int k = 0; k < kFrames; ++k)
        QVERIFY2(static_cast<unsigned char>(pixels[k * frameBytes]) == Shade(k + 1),
                 qPrintable(QString("frame %1 of the clip is capture %2").arg(k + 1).arg(
                     static_cast<unsigned char>(pixels[k * frameBytes]) / 20)));
}

QTEST_MAIN(ClipFromCapturesTest)
#include "tst_clip_from_captures.moc"
