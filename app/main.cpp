// Moraven: renames frame files to numbered names and turns times into frame numbers.
#include "platform/application.h"
#include "ren/command_line.h"
#include "ren/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    if (const int status = AnswerInTerminal(argc, argv); status >= 0)
        return status;
    KeepLargeBlocksReturnable();
    PreferXWayland();
    QApplication qt(argc, argv);
    SetUpToolkit();
    if (const int status = TakeCommandLine(argc, argv); status >= 0)
        return status;

    TApplication app;
    CreateForms();
    Application->Run();
    DestroyForms();
    return 0;
}
