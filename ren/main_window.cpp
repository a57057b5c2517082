// Start-up, shape, dragging, docking and the ways out of the main window.
#include "ren/ren.h"

#include "Unit2/Unit2.h"
#include "platform/region.h"
#include "ren/rename_run.h"

void TForm1::FormCreate(TObject*)
{
    Show();
    ListHidden = false;
    SetWindowRgn(CreateRoundRectRgn(0, 0, Width(), Height(), 56, 56));
    ReadSettings();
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
    Form2->SetLeft(Left());
    Form2->SetTop(Top() + Height());
}

void TForm1::Button3Click(TObject*)
{
    WriteSettings();
    StopRequested = true;
    Application->Terminate();
}

void TForm1::FormCloseQuery(TObject*, bool& CanClose)
{
    WriteSettings();
    CanClose = true;
}
