// Moraven: renames frame files to numbered names and turns times into frame numbers.
#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "platform/look.h"
#include "platform/toolkit_language.h"
#include "ren/glyphs.h"
#include "ren/ren.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The program places its own windows, which Wayland does not allow: go
    // through XWayland unless the user picked a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication qt(argc, argv);
    InstallLook();
    QApplication::setWindowIcon(QIcon(QPixmap(FlaskIcon)));
    InstallFontSubstitutes();
    // Every text of the program is Russian; the boxes' buttons and the edits'
    // menus should be too.
    InstallToolkitLanguage("ru");

    TApplication app;
    // The picker comes first and so becomes the main form: the one the loop
    // shows and whose closing ends the program.
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
    Application->Run();

    delete Form1;
    delete Form2;
    return 0;
}
