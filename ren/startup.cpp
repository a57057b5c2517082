#include "ren/startup.h"

#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "platform/look.h"
#include "platform/toolkit_language.h"
#include "ren/glyphs.h"
#include "ren/job_folder.h"
#include "ren/rename_run.h"
#include "ren/ren.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <malloc.h>

void KeepLargeBlocksReturnable()
{
    // glibc maps a block of 128 KiB or more straight from the system and
    // unmaps it when freed, but after the first such free it raises that limit
    // (up to 32 MiB) and serves later large blocks from its heap, which it
    // seldom shrinks: a million-file folder listed at the end of a rename run
    // left 15 MiB of freed heap in the process for good. Setting the limit
    // keeps it where it starts.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void PreferXWayland()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void SetUpToolkit()
{
    InstallLook();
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
    ForgetJobListFolder();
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
