/*
 * Drives a separately started program from outside, as a user would: xdotool finds windows and
 * sends clicks and keys, an accessibility client reads what the controls say, and screenshots show
 * the pixels. An action does not wait for its effect, so helpers such as OpenPickerBeneath follow
 * it with WaitFor or WaitForWindow, which poll until the effect shows. RunningProgram hands the
 * child a copy of this process's environment, so an AccessibilityBus has to exist before it for
 * the program to join that bus. Window ids travel between the helpers as xdotool's text, and an
 * empty id stands for no window.
 */
#include "support/real_window.h"

#include "platform/x11_atom.h"
#include "support/layout.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

QString Xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // A missing tool and a search without a match both end as an empty string, which the callers
    // that look for windows take as not found.
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QTest::qWait(100);
    }
    // One more look after the deadline, so a change during the last wait still counts and a
    // timeout of 0 still tests once.
    return condition();
}

QString WaitForWindow(const QString& title, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // --name takes a regular expression: the anchors keep "Moraven" from matching a longer
        // title, and special characters in a title must come already escaped.
        const QString ids = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!ids.isEmpty())
            return ids.split('\n').first();
        QTest::qWait(100);
    }
    return {};
}

QStringList VisibleWindows(const QString& title)
{
    return Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).split('\n', Qt::SkipEmptyParts);
}

QString WaitForMainWindow(int settleMs)
{
    const QString id = WaitForWindow(QStringLiteral("Moraven"));
    if (!id.isEmpty())
        QTest::qWait(settleMs);
    return id;
}

QRect WindowGeometry(const QString& windowId)
{
    // "X=283\nY=95\nWIDTH=418\nHEIGHT=226\nSCREEN=0"
    const QString out = Xdotool({"getwindowgeometry", "--shell", windowId});
    QMap<QString, int> v;
    for (const QString& line : out.split('\n')) {
        const auto parts = line.split('=');
        if (parts.size() == 2)
            v[parts[0]] = parts[1].toInt();
    }
    // SCREEN is ignored and a missing key reads as 0, so a window that is gone gives an empty
    // rectangle at 0,0.
    return QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
}

void Click(int x, int y, int times)
{
    Xdotool({"mousemove", QString::number(x), QString::number(y)});
    Xdotool({"click", "--repeat", QString::number(times), "--delay", "80", "1"});
}

void PressKeys(const QStringList& keys)
{
    for (const QString& key : keys) {
        Xdotool({"key", "--delay", "80", key});
        QTest::qWait(150);
    }
}

// Returns the picker's corner, or a null point on failure. With the main window at 283,95 the
// click lands at 507,195 and the picker must settle at 283,321, sized 418 by 213.
QPoint OpenPickerBeneath(const QPoint& main)
{
    Click(main.x() + kChooseFiles.x(), main.y() + kChooseFiles.y());
    const QString pickerId = WaitForWindow("Выбор файлов", 60000);
    if (pickerId.isEmpty())
        return {};
    const QPoint picker = main + QPoint(0, kMainHeight);
    if (!WaitFor([&] { return WindowGeometry(pickerId) == QRect(picker, QSize(kMainWidth, 213)); }))
        return {};
    QTest::qWait(300);
    return picker;
}

// A box carries the main window's title, so the two are told apart by position: the one whose
// corner is not main is the box.
QString BoxBesideMainWindow(const QPoint& main)
{
    if (!WaitFor([] { return VisibleWindows("Moraven").size() == 2; }))
        return {};
    for (const QString& id : VisibleWindows("Moraven"))
        if (WindowGeometry(id).topLeft() != main)
            return id;
    return {};
}

void AnswerBox(const QString& box, const char* key)
{
    // The title is read while the box still exists, since the check at the end searches by it.
    const QString title = Xdotool({"getwindowname", box});
    const QRect place = WindowGeometry(box);
    // With no window manager the keyboard goes to the window under the pointer.
    Xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y())});
    Xdotool({"key", QString::fromLatin1(key)});
    QVERIFY2(WaitFor([&] { return !VisibleWindows(title).contains(box); }), "the box stayed");
}

void Leave(QProcess& program, const QPoint& main)
{
    Click(main + kExit);
    QVERIFY2(program.waitForFinished(60000), "\"Выход\" did not end the program");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QString OpenPreview(const QPoint& main)
{
    Click(main + QPoint(kJobList.left() + 40, kJobList.top() + 8));
    PressKeys({"F3"});
    return WaitForWindow("Предпросмотр", 60000);
}

// Polls the accessibility tree until the window shows at least one named label. Each try starts
// from an empty result, so nothing read from a half-built window is counted twice; on a timeout
// the last try is returned as it is.
ReadOut ReadWindow(const QString& name, const QString& role)
{
    ReadOut read;
    WaitFor([&] {
        read = {};
        for (const QJsonValue& window : Assistive({"tree"}).toArray()) {
            if (window["window"].toString() != name || window["role"].toString() != role)
                continue;
            for (const QJsonValue& control : window["controls"].toArray()) {
                if (control[1].toString() == "label" && !control[0].toString().isEmpty())
                    read.labels << control[0].toString();
                if (control[1].toString() == "table") {
                    const QJsonValue table = Assistive({"list", name + "/" + control[0].toString()});
                    for (const QJsonValue& item : table["items"].toArray())
                        if (item[1].toString() == "table cell")
                            read.cells << item[0].toString();
                }
            }
            return !read.labels.isEmpty();
        }
        return false;
    });
    return read;
}

QRect LabelPlace(const QString& windowId, const QString& name, const QString& role, const QString& says)
{
    // The toolkit may take a window's frame for the window itself, so a place
    // is taken from the window's corner and put where the window really is.
    QRect label;
    QRect window;
    for (const QJsonValue& control : Assistive({"places", name, role}).toArray()) {
        const QJsonArray place = control[2].toArray();
        const QRect rect(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        if (control[1].toString() == "window")
            window = rect;
        else if (control[0].toString() == says && control[1].toString() == "label")
            label = rect;
    }
    if (label.isNull() || window.isNull())
        return {};
    // For example, a window reported at 0,0 but really at 283,95 moves a label from 8,30 to
    // 291,125.
    return label.translated(WindowGeometry(windowId).topLeft() - window.topLeft());
}

QString CopyAllIn(const QRect& place)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Owned by this program and empty, so that only the copy fills it.
    clipboard->clear();
    Click(place.center());
    PressKeys({"ctrl+a", "ctrl+c"});
    QString copied;
    WaitFor([&] {
        copied = clipboard->text();
        return !copied.isEmpty();
    }, 10000);
    return copied;
}

QMap<QString, QString> SavedSettings(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Split at the first '=', so "a=b=c" gives a the value "b=c". Lines without a key before
        // '=' are skipped, and a repeated key keeps its last value.
        const int eq = line.indexOf('=');
        if (eq > 0)
            values[line.left(eq)] = line.mid(eq + 1).trimmed();
    }
    return values;
}

QImage GrabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QSize ScreenSize()
{
    const QStringList wh = Xdotool({"getdisplaygeometry"}).split(' ');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// Unset, empty and "none" all count as no window manager; CloseFromOutside chooses its way by
// this.
bool UnderWindowManager()
{
    const QByteArray wm = qgetenv("MORAVEN_WM");
    return !wm.isEmpty() && wm != "none";
}

QString WindowProperty(const QString& windowId, const char* property)
{
    QProcess p;
    const QStringList window = windowId == "root" ? QStringList{"-root"} : QStringList{"-id", windowId};
    p.start(QStringLiteral("xprop"), window + QStringList{QString::fromLatin1(property)});
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// With a window manager, wmctrl asks it to close the window. Without one the request goes straight
// to the window as a WM_DELETE_WINDOW message, which leaves the program to close itself, unlike a
// kill.
void CloseFromOutside(const QString& windowId)
{
    if (UnderWindowManager()) {
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", windowId});
        return;
    }
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) { return InternAtom(c, name); };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    // The id must be decimal, as xdotool prints it; hexadecimal text would give 0.
    event.window = windowId.toUInt();
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    // xcb only queues the event; the flush sends it.
    xcb_flush(c);
}

struct WhiteBackdrop::Impl {
    QWidget window{nullptr, Qt::Window | Qt::FramelessWindowHint};
};

// Impl holds a QWidget, so the application object must exist first.
WhiteBackdrop::WhiteBackdrop() : impl_(new Impl)
{
    QPalette p;
    p.setColor(QPalette::Window, Qt::white);
    impl_->window.setPalette(p);
    impl_->window.setAutoFillBackground(true);
    impl_->window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    impl_->window.show();
    if (!QTest::qWaitForWindowExposed(&impl_->window))
        qWarning("the white backdrop was not shown; screenshots may see the root window");
}

WhiteBackdrop::~WhiteBackdrop()
{
    delete impl_;
}

AccessibilityBus::AccessibilityBus()
{
    // --nofork keeps the daemon as this process's child for the destructor to end, and the address
    // comes as the first line on descriptor 1.
    bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!bus_.waitForStarted() || !bus_.waitForReadyRead(10000))
        return;
    const QByteArray address = bus_.readLine().trimmed();
    if (address.isEmpty())
        return;
    // Set in this process, so that programs and clients started later inherit it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // The toolkit speaks on the bus once a tool is listening; the desktop's
    // setting that says so is not there without a desktop.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    running_ = true;
}

AccessibilityBus::~AccessibilityBus()
{
    bus_.terminate();
    bus_.waitForFinished();
}

QJsonValue Assistive(const QStringList& args)
{
    QProcess client;
    client.start("/usr/bin/python3", QStringList{ATSPI_CLIENT} + args);
    if (!client.waitForFinished(30000) || client.exitCode() != 0) {
        qWarning() << args << client.readAllStandardError();
        return QJsonValue::Undefined;
    }
    const QByteArray out = client.readAllStandardOutput();
    // fromJson takes an array or object at the top, so the output is wrapped: "true" is parsed as
    // [true], and empty output gives an undefined value.
    return QJsonDocument::fromJson("[" + out + "]").array().at(0);
}

// One folder for every start of a test program: the settings and the start directory.
static QString SharedStartFolder()
{
    // Static, so the folder lasts until the process ends and a later start finds the settings an
    // earlier one saved.
    static QTemporaryDir dir;
    return dir.path();
}

// The last run's plan, apart from the folders a test lists.
static QString SharedStateFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

RunningProgram::RunningProgram() : RunningProgram(SharedStartFolder(), SharedStartFolder()) {}

RunningProgram::RunningProgram(const QString& configDir, const QString& workingDirectory, const QStringList& arguments,
                               const QString& stateDir)
    : config_(configDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config_);
    env.insert("XDG_STATE_HOME", stateDir.isEmpty() ? SharedStateFolder() : stateDir);
    env.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(workingDirectory);
    process_.start(qEnvironmentVariable("MORAVEN_EXE"), arguments);
    // Only the process has started by now; its window may still be to come, which
    // WaitForMainWindow waits for.
    process_.waitForStarted();
}

RunningProgram::~RunningProgram()
{
    // After Leave the program has normally ended already; one still running, as after a failed
    // test, is killed.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}
