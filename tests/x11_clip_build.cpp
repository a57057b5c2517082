// "Собрать ролик" on a real desktop: after a run, the job list's menu
// (right-click) opens the box beside the gauge, Enter builds with the gauge
// filling, Esc stops the build part-way;
// the folder then holds the frames as they were and no clip, and Esc again
// closes the box.
#include "support/encoder.h"
#include "support/layout.h"
#include "support/real_window.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kPatience = 60000;
// Enough large frames that the encode is still going when Esc comes.
constexpr int kFrames = 400;

// Every name in the folder with a digest of its bytes.
QStringList Held(const QString& folder)
{
    QStringList held;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile file(folder + "/" + name);
        file.open(QIODevice::ReadOnly);
        held << name + " " + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    }
    return held;
}

// The gauge on the main window, and how many of its pixels its blue bar fills.
constexpr QRect kGauge(176, 72, 225, 17);
int GaugeFilled(const QPoint& main)
{
    const QImage screen = GrabScreen();
    int blue = 0;
    for (int y = kGauge.top() + 2; y < kGauge.bottom() - 1; ++y)
        for (int x = kGauge.left() + 2; x < kGauge.right() - 1; ++x) {
            const QRgb c = screen.pixel(main + QPoint(x, y));
            blue += qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
        }
    return blue;
}

// What a build writes while it goes: its hidden clip beside the frames, and
// its list of frames in the temporary folder.
QStringList BuildFiles(const QString& frames, const QString& temporary)
{
    return QDir(frames).entryList({".moraven-clip-*"}, QDir::Files | QDir::Hidden) +
           QDir(temporary).entryList({"moraven-frames-*"}, QDir::Files | QDir::Hidden);
}

bool Encoding(const QString& folder)
{
    return !QDir(folder).entryList({".moraven-clip-*"}, QDir::Files | QDir::Hidden).isEmpty();
}

// A first start's settings that number with extensions kept, and kFrames
// captured frames; their names, or none when either could not be made.
QStringList LayCaptures(const QString& frames, const QString& config)
{
    if (!QDir().mkpath(frames) || !QDir().mkpath(config + "/moraven"))
        return {};
    QFile ini(config + "/moraven/renamer.ini");
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Main]\nMask=shot####\nFirNum=1\nExt=1\n") < 0)
        return {};
    ini.close();
    if (QProcess::execute("ffmpeg", {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
                                     "-frames:v", QString::number(kFrames), frames + "/capture_%d.png"}) != 0)
        return {};
    QStringList captures;
    for (int n = 1; n <= kFrames; ++n)
        captures << QString("capture_%1.png").arg(n);
    return captures;
}

}  // namespace

class RealClipBuildTest : public QObject {
    Q_OBJECT
private slots:
    void escStopsTheBuildAndLeavesTheFrames();
    void aKilledBuildLeavesNothingAfterTheNextStart();
};

void RealClipBuildTest::escStopsTheBuildAndLeavesTheFrames()
{
    FFMPEG_OR_SKIP();
    QTemporaryDir root;
    const QString frames = root.path() + "/frames", config = root.path() + "/config";
    const QStringList captures = LayCaptures(frames, config);
    QVERIFY(!captures.isEmpty());

    RunningProgram program(config, frames, captures, root.path() + "/state");
    const QString mainId = WaitForMainWindow();
    QVERIFY2(!mainId.isEmpty(), "the main window never showed");
    const QPoint main = WindowGeometry(mainId).topLeft();
    Click(main + kRename);
    const QString lastFrame = frames + QString("/shot%1.png").arg(kFrames, 4, 10, QChar('0'));
    QVERIFY2(WaitFor([&] { return QFile::exists(lastFrame); }, kPatience),
             "the run did not rename the captures");
    QTest::qWait(500);
    const QStringList before = Held(frames);

    // The job list's menu by the mouse; its last item is "Собрать ролик".
    const QPoint list = main + QPoint(kJobList.left() + 40, kJobList.top() + 8);
    Xdotool({"mousemove", QString::number(list.x()), QString::number(list.y()), "click", "3"});
    QTest::qWait(500);
    PressKeys({"Up", "Return"});
    const QString box = WaitForWindow("Собрать ролик", kPatience);
    QVERIFY2(!box.isEmpty(), "the menu item opened no box");

    // The box stands clear of the main window, whose gauge shows the build going.
    QVERIFY(!WindowGeometry(box).intersects(QRect(main + kGauge.topLeft(), kGauge.size())));
    PressKeys({"Return"});
    QVERIFY2(WaitFor([&] { return Encoding(frames); }, kPatience), "Enter in the box started no build");
    QVERIFY2(WaitFor([&] { return GaugeFilled(main) > 0; }, kPatience), "the gauge showed no progress");
    PressKeys({"Escape"});
    QVERIFY2(WaitFor([&] { return !Encoding(frames); }, kPatience), "Esc did not stop the build");
    QCOMPARE(Held(frames), before);
    QVERIFY(VisibleWindows("Собрать ролик").contains(box));

    // The box stays for another go; Esc now closes it.
    PressKeys({"Escape"});
    QVERIFY2(WaitFor([&] { return VisibleWindows("Собрать ролик").isEmpty(); }, kPatience),
             "Esc did not close the box");
    QCOMPARE(Held(frames), before);
    Leave(program.process(), main);
}

// The program killed one second into a build: its ffmpeg ends with it, and
// the next start clears what the build had written.
void RealClipBuildTest::aKilledBuildLeavesNothingAfterTheNextStart()
{
    FFMPEG_OR_SKIP();
    QTemporaryDir root;
    const QString frames = root.path() + "/frames", config = root.path() + "/config", temporary = root.path() + "/tmp";
    QVERIFY(QDir().mkpath(temporary));
    const QStringList captures = LayCaptures(frames, config);
    QVERIFY(!captures.isEmpty());
    qputenv("TMPDIR", temporary.toUtf8());

    QString mainId;
    {
        RunningProgram program(config, frames, captures, root.path() + "/state");
        mainId = WaitForMainWindow();
        QVERIFY2(!mainId.isEmpty(), "the main window never showed");
        const QPoint main = WindowGeometry(mainId).topLeft();
        Click(main + kRename);
        QVERIFY2(WaitFor([&] { return QFile::exists(frames + QString("/shot%1.png").arg(kFrames, 4, 10, QChar('0'))); }, kPatience),
                 "the run did not rename the captures");
        // A frame gone since the run: a hole, so the build reads a list of frames.
        QVERIFY(QFile::remove(frames + "/shot0200.png"));
        QTest::qWait(500);
        const QPoint list = main + QPoint(kJobList.left() + 40, kJobList.top() + 8);
        Xdotool({"mousemove", QString::number(list.x()), QString::number(list.y()), "click", "3"});
        QTest::qWait(500);
        PressKeys({"Up", "Return"});
        QVERIFY2(!WaitForWindow("Собрать ролик", kPatience).isEmpty(), "the menu item opened no box");
        PressKeys({"Return"});
        QVERIFY2(WaitFor([&] { return BuildFiles(frames, temporary).size() == 2; }, kPatience),
                 "Enter in the box started no build");
        QTest::qWait(1000);
        QProcess pgrep;
        pgrep.start("pgrep", {"-P", QString::number(program.process().processId()), "ffmpeg"});
        QVERIFY(pgrep.waitForFinished());
        const QString encoder = QString::fromLatin1(pgrep.readAllStandardOutput().trimmed());
        QVERIFY2(!encoder.isEmpty(), "no ffmpeg of the program's was found");

        program.process().kill();
        QVERIFY(program.process().waitForFinished());
        // Gone, or at most a zombie waiting for whoever adopted it.
        const auto gone = [&] {
            QFile stat("/proc/" + encoder + "/stat");
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        };
        QVERIFY2(WaitFor(gone, 1000), "ffmpeg went on after the program was killed");
        QCOMPARE(BuildFiles(frames, temporary).size(), 2);
    }

    RunningProgram again(config, frames, {}, root.path() + "/state");
    mainId = WaitForMainWindow();
    QVERIFY2(!mainId.isEmpty(), "the main window never showed after the kill");
    QVERIFY2(BuildFiles(frames, temporary).isEmpty(), qPrintable(BuildFiles(frames, temporary).join(", ")));
    Leave(again.process(), WindowGeometry(mainId).topLeft());
    qunsetenv("TMPDIR");
}

QTEST_MAIN(RealClipBuildTest)
#include "x11_clip_build.moc"
