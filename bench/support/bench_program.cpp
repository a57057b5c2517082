#include "support/bench_program.h"

#include "ren/startup.h"

#include <QElapsedTimer>

BenchProgram::BenchProgram(int& argc, char** argv) : qt(argc, argv)
{
    SetUpToolkit();
    CreateForms();
}

double TimeMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}
