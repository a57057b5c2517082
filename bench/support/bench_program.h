#pragma once
// What every benchmark of the windows starts with, and its clock.
#include "platform/application.h"

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

// A temporary folder of the benchmark's own, removed at its end, for its data
// and, in its subfolder "config", the settings: XDG_CONFIG_HOME points there
// from its construction on.
class BenchFolder {
public:
    BenchFolder();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Qt with the program's style and fonts, the application object, then the
// picker and the main window created in the program's order. Make a
// BenchFolder before constructing it: the main window reads the settings.
struct BenchProgram {
    BenchProgram(int& argc, char** argv);
    QApplication qt;
    TApplication app;
};

// Wall-clock time of one call.
double TimeMs(const std::function<void()>& fn);
inline double TimeSeconds(const std::function<void()>& fn)
{
    return TimeMs(fn) / 1000;
}

// The names in a folder that are not folders, in the order readdir gives them:
// the plain read that listing floors start from.
std::vector<std::string> ReadNames(const std::string& folder);
