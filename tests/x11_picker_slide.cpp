// The picker slides out under the real main window, rounded, and follows it when dragged.
#include "support/layout.h"
#include "support/real_window.h"

#include <QTest>

class RealPickerSlideTest : public QObject {
    Q_OBJECT
private slots:
    void slidesOutRoundedAndFollowsADrag();
};

void RealPickerSlideTest::slidesOutRoundedAndFollowsADrag()
{
    WhiteBackdrop backdrop;
    RunningProgram program;
    const QString mainId = WaitForWindow("Moraven");
    QVERIFY(!mainId.isEmpty());
    QTest::qWait(300);

    // "Выбрать файло".
    Xdotool({"mousemove", QString::number(kMainOrigin.x() + 224), QString::number(kMainOrigin.y() + 100)});
    Xdotool({"click", "1"});
    const QString pickerId = WaitForWindow("Form2");
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");
    QTRY_COMPARE(WindowGeometry(pickerId), PickerRect(226, 213));
    QTest::qWait(500);

    const QImage screen = GrabScreen();
    auto at = [&](int x, int y) { return screen.pixel(kMainOrigin.x() + x, kMainOrigin.y() + kMainHeight + y); };
    const QRgb white = qRgb(255, 255, 255);
    // The bottom corners of the shown rows are rounded; below them nothing is drawn.
    QCOMPARE(at(0, 185), white);
    QCOMPARE(at(417, 185), white);
    QVERIFY(at(209, 185) != white);
    QCOMPARE(at(209, 190), white);
    QVERIFY(at(4, 100) != white);

    // Dragging the main window by a free spot takes the picker along.
    Xdotool({"mousemove", "383", "102"});
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step)
        Xdotool({"mousemove", QString::number(383 + 10 * step), QString::number(102 + 5 * step)});
    Xdotool({"mouseup", "1"});
    QTRY_COMPARE(WindowGeometry(mainId).topLeft(), QPoint(323, 115));
    QTRY_COMPARE(WindowGeometry(pickerId), QRect(323, 115 + 226, 418, 213));
}

QTEST_MAIN(RealPickerSlideTest)
#include "x11_picker_slide.moc"
