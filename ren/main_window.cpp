// Start-up, shape, dragging, docking and the ways out of the main window.
#include "ren/ren.h"

#include "Unit2/Unit2.h"
#include "platform/region.h"
#include "ren/file_drops.h"
#include "ren/rename_run.h"
#include "run/job_owner.h"

#include <QTimer>

void TForm1::FormCreate(TObject*)
{
    Show();
    ListHidden = false;
    SetWindowRgn(CreateRoundRectRgn(0, 0, Width(), Height(), 56, 56));
    ReadSettings();
    AcceptFileDrops();
    // Once the window is up, so that the box stands over it.
    QTimer::singleShot(0, this, [] { Application->Dispatch(TellWhenSettingsAreNotTheSaved); });
}

QPoint PlaceWithPickerBeneath(const QRect& window)
{
    // The picker open beneath it counts too: a window that fits alone would
    // still push the picker under a task bar. Where the two can't both fit
    // (a short screen, a folded window), the picker's buttons at its foot
    // stay in view rather than the main window's top edge.
    return TForm::FitOnScreen(window.adjusted(0, 0, 0, PickerFullHeight), TForm::KeepInView::Bottom);
}

void TForm1::WMNCHitTest(TMessage& Msg)
{
    // Every free spot of the window works as a title bar.
    if (Msg.Result == HTCLIENT)
        Msg.Result = HTCAPTION;
}

void TForm1::WMMove(TMessage& Msg)
{
    if (Msg.Result != 0 || !Form2)
        return;
    Form2->DockUnder(*this);
}

void TForm1::Button3Click(TObject*)
{
    if (!SaveSettingsOnTheWayOut(false))
        return;
    TheJob().RequestStop();
    Application->Terminate();
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = SaveSettingsOnTheWayOut(Application->SessionEnding());
}

void TForm1::FormClose(TObject*)
{
    // Closed from outside (the window manager's close, Alt+F4, the task bar) once
    // the settings are written: the program ends as with "Выход", since a hidden
    // main window could never be shown again.
    TheJob().RequestStop();
    Application->Terminate();
}
