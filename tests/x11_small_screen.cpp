// On a screen smaller than the layout (or scaled so that it is), the main
// window and the picker open beneath it both fit the screen, docked, and the
// preview fits the work area that a panel leaves.
#include "support/real_window.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class RealSmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void bothWindowsFitTheScreenDocked();
    void aPickerOpenedLowRises();
    void aBoxOfLongNamesFitsTheScreen();
    void thePreviewFitsTheWorkArea();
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

// The preview opens inside the work area with its window manager's frame:
// under a panel along the foot of the screen, its buttons at its foot show.
void RealSmallScreenTest::thePreviewFitsTheWorkArea()
{
    const QSize screen = ScreenSize();
    QRect area(QPoint(0, 0), screen);
    QWidget panel;
    if (UnderWindowManager()) {
        // The panel's strut, in the screen's pixels, is what the window
        // manager keeps windows out of; the work area it gives tells it took it.
        constexpr int kPanel = 27;
        panel.setWindowFlags(Qt::FramelessWindowHint);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(panel.winId()), "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                              "_NET_WM_STRUT_PARTIAL",
                              QString("0, 0, 0, %1, 0, 0, 0, 0, 0, 0, 0, %2").arg(kPanel).arg(screen.width() - 1)});
        QVERIFY(xprop.waitForFinished(10000) && xprop.exitCode() == 0);
        area.setBottom(screen.height() - kPanel - 1);
        // The first desktop's, where the panel and the program are.
        const QString workArea = QString("= 0, 0, %1, %2,").arg(area.width()).arg(area.height());
        QVERIFY2(WaitFor([&] { return WindowProperty("root", "_NET_WORKAREA").contains(workArea); }),
                 qPrintable(WindowProperty("root", "_NET_WORKAREA")));
    }

    QTemporaryDir dir;
    QStringList frames;
    for (int i = 1; i <= 40; ++i) {
        frames << dir.filePath(QString("shot_%1.png").arg(i));
        QFile(frames.back()).open(QIODevice::WriteOnly);
    }
    RunningProgram program(dir.path() + "/config", dir.path(), frames);
    const QString mainId = WaitForWindow("Moraven", 60000);
    QVERIFY(!mainId.isEmpty());
    const QRect main = WindowGeometry(mainId);
    const double scale = main.width() / 418.0;
    // F3 in the job list.
    Click(main.x() + int(60 * scale), main.y() + int(60 * scale));
    PressKeys({"F3"});
    const QString preview = WaitForWindow("Предпросмотр", 60000);
    QVERIFY2(!preview.isEmpty(), "the preview never showed");

    // Its frame as the window manager gives it: left, right, top, bottom.
    const auto outer = [&] {
        QRect place = WindowGeometry(preview);
        const QString extents = WindowProperty(preview, "_NET_FRAME_EXTENTS").section('=', 1);
        const QStringList sides = extents.split(',', Qt::SkipEmptyParts);
        if (sides.size() == 4)
            place.adjust(-sides[0].toInt(), -sides[2].toInt(), sides[1].toInt(), sides[3].toInt());
        return place;
    };
    QRect place;
    QVERIFY2(WaitFor([&] {
        place = outer();
        return area.contains(place);
    }, 20000), qPrintable(QString("the preview with its frame is %1×%2 at %3,%4 in a work area %5×%6")
                              .arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y())
                              .arg(area.width()).arg(area.height())));
    // And stays there once the window manager has settled it.
    QTest::qWait(1000);
    place = outer();
    QVERIFY2(area.contains(place), qPrintable(QString("the preview moved to %1,%2, %3×%4")
                                                  .arg(place.x()).arg(place.y()).arg(place.width())
                                                  .arg(place.height())));
}

QTEST_MAIN(RealSmallScreenTest)
#include "x11_small_screen.moc"
