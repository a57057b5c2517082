#include "support/bench_program.h"

#include "Unit2/Unit2.h"
#include "platform/look.h"
#include "ren/ren.h"

#include <QElapsedTimer>

BenchProgram::BenchProgram(int& argc, char** argv) : qt(argc, argv)
{
    InstallLook();
    InstallFontSubstitutes();
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
}

double TimeMs(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}
