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
    std::vector<std::string> files;
    if (const int status = TakeCommandLine(argc, argv, files); status >= 0)
        return status;
    if (HandToRunningMoraven(files))
        return 0;

    TApplication app;
    const auto laterStarts = TakeLaterStarts();
    OpenWhenRunning(std::move(files));
    CreateForms();
    Application->Run();
    DestroyForms();
    return 0;
}
