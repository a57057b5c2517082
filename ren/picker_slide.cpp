// "Выбрать файло" unrolls the picker from the main window's bottom edge one
// pixel row per step, and rolls it back up. No timer: each step serves the
// queue once, so the window can be dragged while the picker slides.
#include "Unit2/Unit2.h"
#include "platform/region.h"
#include "ren/ren.h"
#include "ren/rename_run.h"

namespace {

const int kOpenSteps = 186;

void SetPickerRows(int height, int shapeHeight, int regionBottom, int corner)
{
    Form2->SetHeight(height);
    Form2->Shape1->SetHeight(shapeHeight);
    Form2->SetWindowRgn(CreateRoundRectRgn(0, 0, Form2->Width(), regionBottom, corner, corner));
    Application->ProcessMessages();
}

void SetPickerControlsVisible(bool visible)
{
    for (QWidget* control : {static_cast<QWidget*>(Form2->BitBtn1), static_cast<QWidget*>(Form2->dir1),
                             static_cast<QWidget*>(Form2->File1), static_cast<QWidget*>(Form2->drive1),
                             static_cast<QWidget*>(Form2->CheckBox1)})
        control->setVisible(visible);
}

void OpenPicker(TForm1* f)
{
    Form2->SetHeight(0);
    Form2->SetTop(f->Top() + f->Height());
    Form2->BitBtn1->hide();
    Form2->dir1->hide();
    Form2->File1->hide();
    Form2->drive1->hide();
    Form2->SetWidth(f->Width());
    Form2->CheckBox1->hide();
    Form2->Show();
    for (int step = 1; step <= kOpenSteps; ++step)
        SetPickerRows(step + 27, step - 1, step, 45);
    SetPickerControlsVisible(true);
    PickerShown = true;
}

void ShutPicker()
{
    SetPickerControlsVisible(false);
    // One step more than opening, each showing one row more, with a wider corner.
    for (int step = kOpenSteps; step >= 0; --step)
        SetPickerRows(step + 27, step - 1, step + 1, 47);
    Form2->Hide();
    PickerShown = false;
}

}  // namespace

void TForm1::Button1Click(TObject*)
{
    UnlockInputs();
    if (!PickerShown)
        OpenPicker(this);
    else
        ShutPicker();
}
