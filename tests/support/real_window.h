#pragma once
// Helpers for tests that start the real program under Xvfb and look at it from
// outside the process, through xdotool and screen grabs.
#include <QImage>
#include <QJsonValue>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// Runs xdotool with the arguments; returns its standard output, trimmed.
QString Xdotool(const QStringList& args);

// Polls the condition until it holds or the time runs out; whether it held.
// Generous by default: the CI machine is small and shared.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 60000);

// Waits for a visible top-level window with this exact title; returns its id,
// or an empty string when none shows in time.
QString WaitForWindow(const QString& title, int timeoutMs = 10000);

// The visible top-level windows with this exact title.
QStringList VisibleWindows(const QString& title);

// The program's main window ("Moraven") once it shows, given settleMs more to
// be placed and drawn: its id, or an empty string when it did not show in time.
QString WaitForMainWindow(int settleMs = 300);

// The window's place and size on the screen.
QRect WindowGeometry(const QString& windowId);

// The screen as it is now.
QImage GrabScreen();

// The screen's size in device pixels.
QSize ScreenSize();

// Whether the session runs a window manager ($MORAVEN_WM, set by x_session.sh).
bool UnderWindowManager();

// One property of a window ("root" for the root window) as xprop prints it
// ("NAME(TYPE) = value").
QString WindowProperty(const QString& windowId, const char* property);

// Asks the window to close as a window manager does: through the window
// manager's close (the task bar's "Close") where one runs, else by sending
// the window the window manager's delete message directly.
void CloseFromOutside(const QString& windowId);

// Moves the pointer to a place on the screen and clicks the left button.
void Click(int x, int y, int times = 1);
inline void Click(const QPoint& at)
{
    Click(at.x(), at.y());
}

// One key or chord at a time, with the pause a person leaves; a key pressed
// during a slide waits in the queue like any other.
void PressKeys(const QStringList& keys);

// Opens the picker with "Выбрать файло" on the main window at `main` and waits
// until it has slid out beneath it: its place, or a null point when it did not.
QPoint OpenPickerBeneath(const QPoint& main);

// The one box titled as the main window ("Moraven") besides the main window
// at `main`; empty when none shows in time.
QString BoxBesideMainWindow(const QPoint& main);

// Answers the box with a key pressed over it, as a user would: Return for its
// default button, Escape for "Отмена". Fails the test unless the box goes.
void AnswerBox(const QString& box, const char* key = "Return");

// "Выход" on the main window at `main`; fails the test unless the program
// then ends well.
void Leave(QProcess& program, const QPoint& main);

// Opens the preview with F3 on the job list of the main window at `main`;
// its window, or empty.
QString OpenPreview(const QPoint& main);

// What a screen reader reads in the program's window of this name and role:
// its labels, and the cells of its table, row by row.
struct ReadOut {
    QStringList labels;
    QStringList cells;
};
ReadOut ReadWindow(const QString& name, const QString& role);

// Where the label that a screen reader reads as `says` lies on the screen, in
// the program's window `windowId` of this name and role, as an assistive tool
// finds it in the window; a null rectangle when there is none.
QRect LabelPlace(const QString& windowId, const QString& name, const QString& role, const QString& says);

// What a user gets who clicks into the text at `place`, selects it all and
// copies it (Ctrl+A, Ctrl+C): the text as it shows there, read back from the
// clipboard; empty when nothing came.
QString CopyAllIn(const QRect& place);

// The keys of a settings file such as renamer.ini with their values, the
// sections aside; empty when the file cannot be read.
QMap<QString, QString> SavedSettings(const QString& path);

// A plain white window covering the screen, so whatever a program leaves
// undrawn shows white behind it.
class WhiteBackdrop {
public:
    WhiteBackdrop();
    ~WhiteBackdrop();

private:
    struct Impl;
    Impl* impl_;
};

// A session bus of the test program's own, on which the toolkit of every
// program started after it speaks to assistive tools as under a desktop.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    // Whether dbus-daemon started and gave its address.
    bool Running() const { return running_; }

private:
    QProcess bus_;
    bool running_ = false;
};

// What the assistive client (support/atspi_client.py) answers to the command,
// read as JSON; undefined when it failed.
QJsonValue Assistive(const QStringList& args);

// Starts the program named by $MORAVEN_EXE. The plain constructor gives every
// start in a test program the same folder for $XDG_CONFIG_HOME and as its
// working directory, so a later start reads what an earlier one saved.
class RunningProgram {
public:
    RunningProgram();
    // With $XDG_CONFIG_HOME in configDir, started in workingDirectory with the
    // arguments; $XDG_STATE_HOME in stateDir where one is given.
    RunningProgram(const QString& configDir, const QString& workingDirectory, const QStringList& arguments = {},
                   const QString& stateDir = {});
    ~RunningProgram();
    QProcess& process() { return process_; }
    QString configDir() const { return config_; }

private:
    QProcess process_;
    QString config_;
};
