// The real program's picker in a real X window: entering a directory by
// double-click moves the program's current directory, a file added with Enter
// shows in the job list, and Esc on the picker saves and ends the program.
#include "support/layout.h"
#include "support/real_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

class RealPickerTest : public QObject {
    Q_OBJECT
private slots:
    void entersAddsAndEnds();
};

// Red pixels of the job list's text, within the list on the main window.
static int RedInJobList()
{
    const QImage screen = GrabScreen();
    int red = 0;
    for (int y = kMainOrigin.y() + 34; y < kMainOrigin.y() + 164; ++y)
        for (int x = kMainOrigin.x() + 10; x < kMainOrigin.x() + 175; ++x)
            red += IsRed(screen.pixel(x, y));
    return red;
}

void RealPickerTest::entersAddsAndEnds()
{
    WhiteBackdrop backdrop;
    RunningProgram program;
    const QString mainId = WaitForMainWindow();
    QVERIFY(!mainId.isEmpty());
    // The program started in this folder; a subfolder appears under it.
    const QString start = program.configDir();
    QVERIFY(QDir(start).mkpath("frames"));
    for (const char* name : {"b.jpg", "a.jpg"}) {
        QFile f(start + "/frames/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const int before = RedInJobList();

    Click(kMainOrigin.x() + 224, kMainOrigin.y() + 100);  // "Выбрать файло"
    const QString pickerId = WaitForWindow("Выбор файлов");
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");
    QTRY_COMPARE(WindowGeometry(pickerId), PickerRect(226, 213));
    QTest::qWait(300);
    const int left = kMainOrigin.x(), top = kMainOrigin.y() + kMainHeight;

    // F5 in the directory list shows the new folder after the levels of the start folder.
    const int levels = QFileInfo(start).canonicalFilePath().split('/', Qt::SkipEmptyParts).size() + 1;
    auto dirRow = [&](int row) { return top + 8 + 2 + 16 * row + 8; };
    Click(left + 232 + 60, dirRow(levels - 1));
    Xdotool({"key", "F5"});
    QTest::qWait(200);
    Click(left + 232 + 60, dirRow(levels), 2);
    const QString cwdLink = QString("/proc/%1/cwd").arg(program.process().processId());
    QTRY_COMPARE(QFileInfo(cwdLink).symLinkTarget(), QFileInfo(start + "/frames").canonicalFilePath());

    // The first file (a.jpg), then Enter: the job list shows it.
    Click(left + 8 + 40, top + 8 + 2 + 8);
    Xdotool({"key", "Return"});
    QTRY_VERIFY(RedInJobList() > before + 10);

    // Esc on the picker ends the program as "Выход" does: the settings hold the folder shown.
    Xdotool({"mousemove", QString::number(left + 100), QString::number(top + 60)});
    Xdotool({"key", "Escape"});
    QVERIFY(program.process().waitForFinished(10000));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
    QFile settings(start + "/moraven/renamer.ini");
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QVERIFY(settings.readAll().contains("\nCurDir=" + QFileInfo(start + "/frames").canonicalFilePath().toUtf8() + "\n"));
}

QTEST_MAIN(RealPickerTest)
#include "x11_picker.moc"
