// The picker slides out under the real main window, rounded, stays docked to
// it however often it opens and while the main window is dragged, and is part
// of the main window rather than a program of its own.
#include "support/layout.h"
#include "support/real_window.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class RealPickerSlideTest : public QObject {
    Q_OBJECT
private slots:
    void slidesOutRoundedAndFollowsADrag();
    void opensDockedEveryTimeAsPartOfTheMainWindow();
    void windowManagerCanNeitherResizeNorMaximize();
    void staysDockedThroughAFoldAndAnUnfold();
};

namespace {

constexpr int kPatience = 60000;
const QSize kPickerSize(418, 213);

// "Выбрать файло" on the main window at `main`; waits for the picker to finish
// its slide, open or shut. Returns the picker's window id.
bool WaitUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(kPatience);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

QString TogglePicker(const QPoint& main, bool opens)
{
    Xdotool({"mousemove", QString::number(main.x() + 224), QString::number(main.y() + 100)});
    Xdotool({"click", "1"});
    if (!opens) {
        WaitUntil([] { return Xdotool({"search", "--onlyvisible", "--name", "^Выбор файлов$"}).isEmpty(); });
        return {};
    }
    const QString picker = WaitForWindow("Выбор файлов", kPatience);
    if (picker.isEmpty() || !WaitUntil([&] { return WindowGeometry(picker).size() == kPickerSize; }))
        return {};
    return picker;
}

// The size a window manager is told the window has, both least and greatest.
bool SizeIsFixed(const QString& windowId, const QSize& size)
{
    const QString hints = WindowProperty(windowId, "WM_NORMAL_HINTS");
    const QString wh = QString("%1 by %2").arg(size.width()).arg(size.height());
    return hints.contains("program specified minimum size: " + wh) && hints.contains("program specified maximum size: " + wh);
}

bool Docked(const QString& mainId, const QString& pickerId)
{
    const QRect main = WindowGeometry(mainId);
    return WindowGeometry(pickerId).topLeft() == main.topLeft() + QPoint(0, main.height());
}

// Whether the job list's red text shows within the rectangle of the main window.
// The job list's one entry: its name in red, or, once the double-click that
// folds the list has selected it, the selection's blue.
bool EntryWithin(const QRect& rect)
{
    const QImage screen = GrabScreen();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (IsRed(screen.pixel(x, y)) || screen.pixel(x, y) == qRgb(48, 140, 198))
                return true;
    return false;
}

}  // namespace

void RealPickerSlideTest::slidesOutRoundedAndFollowsADrag()
{
    WhiteBackdrop backdrop;
    RunningProgram program;
    const QString mainId = WaitForMainWindow();
    QVERIFY(!mainId.isEmpty());

    const QString pickerId = TogglePicker(kMainOrigin, true);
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

    // Dragging the main window by a free spot takes the picker along at every
    // step, before the button is let go.
    const QPoint grip = kMainOrigin + QPoint(100, 7);
    Xdotool({"mousemove", QString::number(grip.x()), QString::number(grip.y())});
    Xdotool({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const QPoint by(10 * step, 5 * step);
        Xdotool({"mousemove", QString::number(grip.x() + by.x()), QString::number(grip.y() + by.y())});
        QTRY_COMPARE(WindowGeometry(mainId).topLeft(), kMainOrigin + by);
        QTRY_COMPARE(WindowGeometry(pickerId), PickerRect(kMainHeight, 213).translated(by));
    }
    Xdotool({"mouseup", "1"});
    QTRY_COMPARE(WindowGeometry(mainId).topLeft(), kMainOrigin + QPoint(40, 20));
    QTRY_COMPARE(WindowGeometry(pickerId), PickerRect(kMainHeight, 213).translated(40, 20));
}

void RealPickerSlideTest::opensDockedEveryTimeAsPartOfTheMainWindow()
{
    RunningProgram program;
    const QString mainId = WaitForMainWindow();
    QVERIFY(!mainId.isEmpty());
    const QPoint main = WindowGeometry(mainId).topLeft();

    for (int time = 1; time <= 10; ++time) {
        const QString pickerId = TogglePicker(main, true);
        QVERIFY2(!pickerId.isEmpty(), qPrintable(QString("the picker did not open the %1. time").arg(time)));
        QCOMPARE(WindowGeometry(pickerId), QRect(main + QPoint(0, kMainHeight), kPickerSize));
        if (time == 1) {
            // The picker belongs to the main window and stays out of the task
            // bar and window switching; the main window is the program's one
            // entry there, named and with its icon.
            QCOMPARE(WindowProperty(pickerId, "WM_TRANSIENT_FOR"),
                     "WM_TRANSIENT_FOR(WINDOW): window id # 0x" + QString::number(mainId.toUInt(), 16));
            QVERIFY(WindowProperty(pickerId, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
            QVERIFY(!WindowProperty(mainId, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"));
            QCOMPARE(WindowProperty(mainId, "_NET_WM_NAME"), QString("_NET_WM_NAME(UTF8_STRING) = \"Moraven\""));
            QVERIFY(WindowProperty(mainId, "_NET_WM_ICON").contains("Icon ("));
            if (UnderWindowManager()) {
                // What the window manager lists for a task bar: only the main window shows.
                QStringList listed;
                const QString clients = WindowProperty("root", "_NET_CLIENT_LIST").section('#', 1);
                for (const QString& id : clients.split(',', Qt::SkipEmptyParts)) {
                    const QString window = QString::number(id.trimmed().toUInt(nullptr, 16));
                    if (!WindowProperty(window, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR"))
                        listed << window;
                }
                QCOMPARE(listed, QStringList{mainId});
            }
        }
        TogglePicker(main, false);
    }
}

void RealPickerSlideTest::windowManagerCanNeitherResizeNorMaximize()
{
    // Only the program sizes its windows; a maximized main window would leave
    // the picker hanging off the screen.
    RunningProgram program;
    const QString mainId = WaitForWindow("Moraven");
    QVERIFY(!mainId.isEmpty());
    QTest::qWait(300);
    const QString pickerId = TogglePicker(WindowGeometry(mainId).topLeft(), true);
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");
    for (const QString& id : {mainId, pickerId}) {
        QVERIFY2(SizeIsFixed(id, WindowGeometry(id).size()), qPrintable(WindowProperty(id, "WM_NORMAL_HINTS")));
        if (UnderWindowManager()) {
            const QString actions = WindowProperty(id, "_NET_WM_ALLOWED_ACTIONS");
            QVERIFY2(actions.contains("_NET_WM_ACTION_CLOSE"), qPrintable(actions));
            QVERIFY2(!actions.contains("MAXIMIZE") && !actions.contains("_NET_WM_ACTION_RESIZE"), qPrintable(actions));
        }
    }
}

void RealPickerSlideTest::staysDockedThroughAFoldAndAnUnfold()
{
    // A frame in the job list, so that its entry shows where the list is.
    QTemporaryDir folder;
    QFile frame(folder.path() + "/frame0001.png");
    QVERIFY(frame.open(QIODevice::WriteOnly));
    frame.close();
    RunningProgram program(folder.path(), folder.path(), {"frame0001.png"});
    const QString mainId = WaitForWindow("Moraven");
    QVERIFY(!mainId.isEmpty());
    QTest::qWait(300);
    const QPoint main = WindowGeometry(mainId).topLeft();
    QTRY_VERIFY(EntryWithin(QRect(main + QPoint(10, 34), QSize(160, 12))));
    const QString pickerId = TogglePicker(main, true);
    QVERIFY2(!pickerId.isEmpty(), "the picker never showed");

    // Folding: the window grows by 60 rows and the list slides into the strip at its bottom.
    Click(main.x() + 60, main.y() + 40, 2);
    QVERIFY(WaitUntil([&] { return WindowGeometry(mainId).height() == 286; }));
    QVERIFY(WaitUntil([&] { return EntryWithin(QRect(main + QPoint(10, 232), QSize(390, 12))); }));
    // Late reports of the window manager must not move the picker off.
    QTest::qWait(1000);
    QVERIFY2(Docked(mainId, pickerId), "the picker is not docked after a fold");
    QVERIFY(SizeIsFixed(mainId, QSize(kMainWidth, 286)));

    Click(main.x() + 60, main.y() + 250, 2);
    QVERIFY(WaitUntil([&] { return WindowGeometry(mainId).height() == kMainHeight; }));
    QVERIFY(WaitUntil([&] { return EntryWithin(QRect(main + QPoint(10, 34), QSize(160, 12))); }));
    QTest::qWait(1000);
    QVERIFY2(Docked(mainId, pickerId), qPrintable(QString("the picker is at %1, the main window ends at %2")
                                                      .arg(WindowGeometry(pickerId).top())
                                                      .arg(WindowGeometry(mainId).bottom() + 1)));
    QVERIFY(SizeIsFixed(mainId, QSize(kMainWidth, kMainHeight)));
}

QTEST_MAIN(RealPickerSlideTest)
#include "x11_picker_slide.moc"
