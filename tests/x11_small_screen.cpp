// On a screen smaller than the layout (or scaled so that it is), the main
// window and the picker open beneath it both fit the screen, docked.
#include "support/real_window.h"

#include <QTemporaryDir>
#include <QTest>

class RealSmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void bothWindowsFitTheScreenDocked();
    void aPickerOpenedLowRises();
    void aBoxOfLongNamesFitsTheScreen();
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
    const QString pickerId = WaitForWindow("Выбор файлов", 60000);
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");
    const QSize pickerSize(main.width(), int(213 * scale));
    QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry(pickerId).size(), pickerSize, 60000);
    QCOMPARE(WindowGeometry(pickerId).topLeft(), main.bottomLeft() + QPoint(0, 1));
    QVERIFY2(screen.contains(WindowGeometry(pickerId)), "the picker runs off the screen");

    // Folding the job list makes the window taller: near the bottom of the
    // screen it rises, and the picker stays on the screen with it, its
    // buttons at its foot first where the two can't both fit.
    Xdotool({"mousemove", QString::number(main.x() + int(60 * scale)), QString::number(main.y() + int(60 * scale))});
    Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry(mainId).height(), int(286 * scale), 60000);
    QTest::qWait(1000);
    const QRect folded = WindowGeometry(mainId);
    const QRect picker = WindowGeometry(pickerId);
    QCOMPARE(picker.topLeft(), folded.bottomLeft() + QPoint(0, 1));
    QVERIFY2(screen.contains(picker), qPrintable(QString("the picker runs off the screen at %1").arg(picker.bottom())));
    if (folded.height() + picker.height() <= screen.height())
        QVERIFY2(screen.contains(folded), qPrintable(QString("the folded window runs off the screen at %1")
                                                         .arg(folded.top())));
}

// The main window dragged to the foot of the screen: "Выбрать файло" lifts it
// so that the picker slides out on the screen.
void RealSmallScreenTest::aPickerOpenedLowRises()
{
    RunningProgram program;
    const QString mainId = WaitForMainWindow();
    QVERIFY(!mainId.isEmpty());
    const QRect screen(QPoint(0, 0), ScreenSize());
    QRect main = WindowGeometry(mainId);
    Xdotool({"windowmove", mainId, QString::number(main.x()), QString::number(screen.height() - main.height())});
    QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry(mainId).bottom(), screen.bottom(), 20000);
    main = WindowGeometry(mainId);

    const double scale = main.width() / 418.0;
    Xdotool({"mousemove", QString::number(main.x() + int(224 * scale)), QString::number(main.y() + int(100 * scale))});
    Xdotool({"click", "1"});
    const QString pickerId = WaitForWindow("Выбор файлов", 60000);
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");
    QTRY_COMPARE_WITH_TIMEOUT(WindowGeometry(pickerId).size(), QSize(main.width(), int(213 * scale)), 60000);
    const QRect risen = WindowGeometry(mainId);
    const QRect picker = WindowGeometry(pickerId);
    QCOMPARE(picker.topLeft(), risen.bottomLeft() + QPoint(0, 1));
    QVERIFY2(screen.contains(risen) && screen.contains(picker),
             qPrintable(QString("the pair is at %1..%2 on a screen %3 high").arg(risen.top()).arg(picker.bottom())
                            .arg(screen.height())));
}

// Three names of 4,200 bytes on the command line: the box that refuses them
// stays on the screen, its OK button with it.
void RealSmallScreenTest::aBoxOfLongNamesFitsTheScreen()
{
    QTemporaryDir dir;
    QStringList names;
    for (char c : {'a', 'b', 'c'})
        names << QString(4200, QChar(c)) + ".png";
    RunningProgram program(dir.path() + "/config", dir.path(), names);
    const QString mainId = WaitForWindow("Moraven");
    QVERIFY(!mainId.isEmpty());
    const QSize mainSize = WindowGeometry(mainId).size();
    QString box;
    QVERIFY2(QTest::qWaitFor([&] {
        for (const QString& id : Xdotool({"search", "--onlyvisible", "--name", "^Moraven$"}).split('\n', Qt::SkipEmptyParts))
            if (WindowGeometry(id).size() != mainSize)
                box = id;
        return !box.isEmpty();
    }, 60000), "no box for the refused names");
    QTest::qWait(500);
    const QRect screen(QPoint(0, 0), ScreenSize());
    const QRect place = WindowGeometry(box);
    QVERIFY2(screen.contains(place), qPrintable(QString("the box is %1×%2 at %3,%4 on a %5×%6 screen")
                                                    .arg(place.width()).arg(place.height()).arg(place.x())
                                                    .arg(place.y()).arg(screen.width()).arg(screen.height())));
}

QTEST_MAIN(RealSmallScreenTest)
#include "x11_small_screen.moc"
