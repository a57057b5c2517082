#include "ren/startup.h"

#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "platform/look.h"
#include "platform/toolkit_language.h"
#include "ren/glyphs.h"
#include "ren/rename_run.h"
#include "ren/ren.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

void PreferXWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void SetUpToolkit()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(QIcon(QPixmap(FlaskIcon)));
    InstallFontSubstitutes();
    // Every text of the program is Russian; the boxes' buttons and the edits'
    // menus should be too.
    InstallToolkitLanguage("ru");
}

void CreateForms()
{
    StopRequested = false;
    PickerShown = false;
    Application->ResetForms();
    Application->CreateForm(Form2);
    Application->CreateForm(Form1);
}

void DestroyForms()
{
    delete Form1;
    delete Form2;
    Form1 = nullptr;
    Form2 = nullptr;
}
