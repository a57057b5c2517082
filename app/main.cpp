// Moraven: renames frame files to numbered names and turns times into frame numbers.
#include "platform/application.h"
#include "ren/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    PreferXWayland();
    QApplication qt(argc, argv);
    SetUpToolkit();

    TApplication app;
    CreateForms();
    Application->Run();
    DestroyForms();
    return 0;
}
