// Moraven: renames frame files to numbered names and turns times into frame numbers.
#include "platform/application.h"
#include "ren/command_line.h"
#include "ren/language.h"
#include "ren/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    UseEnvironmentLanguage();
    // A negative status means nothing was answered here and the start goes on; zero or more is the
    // exit code.
    if (const int status = AnswerInTerminal(argc, argv); status >= 0)
        return status;
    KeepLargeBlocksReturnable();
    PreferXWayland();
    // Declared before qt because QApplication keeps referring to the count and values it is given,
    // so they must outlive it.
    ToolkitArguments toolkit(argc, argv);
    QApplication qt(toolkit.Count(), toolkit.Values());
    SetUpToolkit();
    std::vector<char*> arguments = toolkit.Remaining();
    std::vector<std::string> files;
    if (const int status = TakeCommandLine(int(arguments.size()) - 1, arguments.data(), files); status >= 0)
        return status;
    const StartRole role = HandOverOrTakeLaterStarts(files);
    if (role.handedOver)
        return 0;

    TApplication app;
    OpenWhenRunning(std::move(files));
    ClearKilledRunWhenRunning();
    CreateForms();
    Application->Run();
    // The forms go while app and qt still exist, since widgets need a live QApplication.
    DestroyForms();
    return 0;
}
