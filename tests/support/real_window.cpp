#include "support/real_window.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

QString Xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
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

RunningProgram::RunningProgram() : RunningProgram(SharedStartFolder(), SharedStartFolder()) {}

RunningProgram::RunningProgram(const QString& configDir, const QString& workingDirectory)
    : config_(configDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(workingDirectory);
    process_.start(qEnvironmentVariable("MORAVEN_EXE"), {});
    process_.waitForStarted();
}

RunningProgram::~RunningProgram()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}
