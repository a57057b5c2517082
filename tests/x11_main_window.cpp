// The real program in a real X window: where it shows, what it draws, dragging, and Esc.
#include "support/layout.h"
#include "support/real_window.h"

#include <QTest>

class RealMainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsRoundedAndDragsAndEndsOnEsc();
};

void RealMainWindowTest::showsRoundedAndDragsAndEndsOnEsc()
{
    WhiteBackdrop backdrop;
    RunningProgram program;
    const QString id = WaitForWindow("Moraven");
    QVERIFY2(!id.isEmpty(), "the main window never showed");
    QCOMPARE(WindowGeometry(id), MainRect());
    QTest::qWait(500);

    const QImage screen = GrabScreen();
    auto at = [&](int x, int y) { return screen.pixel(kMainOrigin.x() + x, kMainOrigin.y() + y); };
    // The corners are cut: the white backdrop shows through.
    for (QPoint corner : {QPoint(0, 0), QPoint(417, 0), QPoint(0, 225), QPoint(417, 225)})
        QCOMPARE(at(corner.x(), corner.y()), qRgb(255, 255, 255));
    // Inside, the window is black with a lime outline and a lime title line.
    QCOMPARE(at(300, 12), qRgb(0, 0, 0));
    QVERIFY(IsLime(at(209, 0)));
    QVERIFY(IsLime(at(0, 113)));
    QVERIFY(IsLime(at(209, 24)));
    int limeInTitle = 0;
    for (int y = 8; y < 27; ++y)
        for (int x = 40; x < 130; ++x)
            limeInTitle += IsLime(at(x, y));
    QVERIFY2(limeInTitle > 50, "the title is not drawn");

    // Dragging the title moves the window.
    Xdotool({"mousemove", "350", "102"});
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 5; ++step)
        Xdotool({"mousemove", QString::number(350 + 12 * step), QString::number(102 + 8 * step)});
    Xdotool({"mouseup", "1"});
    QTRY_COMPARE(WindowGeometry(id), QRect(343, 135, 418, 226));

    // Esc ends the program cleanly.
    Xdotool({"mousemove", "500", "150"});
    Xdotool({"key", "Escape"});
    QVERIFY(program.process().waitForFinished(10000));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

QTEST_MAIN(RealMainWindowTest)
#include "x11_main_window.moc"
