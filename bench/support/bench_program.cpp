/*
 * Points the settings and state folders into a temporary one, brings up Qt, the toolkit and the
 * forms in that order, and supplies the clock and the plain directory read that the timings rest
 * on.
 */
#include "support/bench_program.h"

#include "engine/posix_util.h"
#include "ren/startup.h"

#include <QElapsedTimer>
#include <dirent.h>

BenchFolder::BenchFolder()
{
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_STATE_HOME", (dir_.path() + "/state").toUtf8());
}

BenchProgram::BenchProgram(int& argc, char** argv) : qt(argc, argv)
{
    KeepLargeBlocksReturnable();
    SetUpToolkit();
    CreateForms();
}

double TimeMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    // Dividing nanoseconds as a double keeps the fraction: 1,500 ns gives 0.0015 ms.
    return double(t.nsecsElapsed()) / 1e6;
}

std::vector<std::string> ReadNames(const std::string& folder)
{
    std::vector<std::string> names;
    const UniqueDir d(opendir(folder.c_str()));
    while (const dirent* e = readdir(d.get()))
        if (e->d_type != DT_DIR)
            names.emplace_back(e->d_name);
    return names;
}
