#pragma once
// What every benchmark of the windows starts with, and its clock.
#include "platform/application.h"

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

// Qt with the program's style and fonts, the application object, then the
// picker and the main window created in the program's order. Point
// XDG_CONFIG_HOME at a folder of the benchmark's own before constructing it.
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
