#pragma once
// Helpers for tests that start the real program under Xvfb and look at it from
// outside the process, through xdotool and screen grabs.
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// Runs xdotool with the arguments; returns its standard output, trimmed.
QString Xdotool(const QStringList& args);

// Waits for a visible top-level window with this exact title; returns its id,
// or an empty string when none shows in time.
QString WaitForWindow(const QString& title, int timeoutMs = 10000);

// The window's place and size on the screen.
QRect WindowGeometry(const QString& windowId);

// The screen as it is now.
QImage GrabScreen();

// Moves the pointer to a place on the screen and clicks the left button.
void Click(int x, int y, int times = 1);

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

// Starts the program named by $MORAVEN_EXE. The plain constructor gives every
// start in a test program the same folder for $XDG_CONFIG_HOME and as its
// working directory, so a later start reads what an earlier one saved.
class RunningProgram {
public:
    RunningProgram();
    // With $XDG_CONFIG_HOME in configDir, started in workingDirectory.
    RunningProgram(const QString& configDir, const QString& workingDirectory);
    ~RunningProgram();
    QProcess& process() { return process_; }
    QString configDir() const { return config_; }

private:
    QProcess process_;
    QString config_;
};
