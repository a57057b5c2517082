#include "support/real_window.h"

#include "platform/x11_atom.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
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
    return condition();
}

QString WaitForWindow(const QString& title, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString ids = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        if (!ids.isEmpty())
            return ids.split('\n').first();
        QTest::qWait(100);
    }
    return {};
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
    return QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
}

void Click(int x, int y, int times)
{
    Xdotool({"mousemove", QString::number(x), QString::number(y)});
    Xdotool({"click", "--repeat", QString::number(times), "--delay", "80", "1"});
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
    event.window = windowId.toUInt();
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

struct WhiteBackdrop::Impl {
    QWidget window{nullptr, Qt::Window | Qt::FramelessWindowHint};
};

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

// One folder for every start of a test program: the settings and the start directory.
static QString SharedStartFolder()
{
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

RunningProgram::RunningProgram(const QString& configDir, const QString& workingDirectory, const QStringList& arguments)
    : config_(configDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config_);
    env.insert("XDG_STATE_HOME", SharedStateFolder());
    env.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(workingDirectory);
    process_.start(qEnvironmentVariable("MORAVEN_EXE"), arguments);
    process_.waitForStarted();
}

RunningProgram::~RunningProgram()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}
