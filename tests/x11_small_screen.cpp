// On a screen smaller than the layout (or scaled so that it is), the main
// window and the picker open beneath it both fit the screen, docked.
#include "support/real_window.h"

#include <QTest>

class RealSmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void bothWindowsFitTheScreenDocked();
};

void RealSmallScreenTest::bothWindowsFitTheScreenDocked()
{
    RunningProgram program;
    const QString mainId = WaitForMainWindow();
    QVERIFY(!mainId.isEmpty());
    const QRect screen(QPoint(0, 0), ScreenSize());
    const QRect main = WindowGeometry(mainId);
    QVERIFY2(screen.contains(main), qPrintable(QString("the main window runs off the screen at %1,%2")
                                                   .arg(main.right()).arg(main.bottom())));

    // "Выбрать файло", at its place in the (possibly scaled) window.
    const double scale = main.width() / 418.0;
    Xdotool({"mousemove", QString::number(main.x() + int(224 * scale)), QString::number(main.y() + int(100 * scale))});
    Xdotool({"click", "1"});
    const QString pickerId = WaitForWindow("Form2", 60000);
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");
    const QSize pickerSize(main.width(), int(213 * scale));
    QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry(pickerId).size(), pickerSize, 60000);
    QCOMPARE(WindowGeometry(pickerId).topLeft(), main.bottomLeft() + QPoint(0, 1));
    QVERIFY2(screen.contains(WindowGeometry(pickerId)), "the picker runs off the screen");
}

QTEST_MAIN(RealSmallScreenTest)
#include "x11_small_screen.moc"
