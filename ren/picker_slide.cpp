// "Выбрать файло" unrolls the picker from the main window's bottom edge one
// pixel row per step, and rolls it back up. No timer: each step serves the
// queue once, so the window can be dragged while the picker slides.
#include "Unit2/Unit2.h"
#include "platform/accessibility.h"
#include "ren/ren.h"
#include "ren/rename_run.h"
#include "renaming/wording.h"

namespace {

const int kOpenSteps = 186;

void OpenPicker(TForm1* f)
{
    // A window dragged low rises first, so that the picker slides out on the screen.
    const QPoint place = PlaceWithPickerBeneath(QRect(f->Left(), f->Top(), f->Width(), f->Height()));
    if (place != QPoint(f->Left(), f->Top()))
        f->SetBounds(place.x(), place.y(), f->Width(), f->Height());
    Form2->SetHeight(0);
    Form2->DockUnder(*f);
    Form2->SetControlsVisible(false);
    Form2->SetWidth(f->Width());
    Form2->Show();
    for (int step = 1; step <= kOpenSteps; ++step)
        Form2->SetSlideRows(step + 27, step - 1, step, 45);
    Form2->SetControlsVisible(true);
    PickerShown = true;
    f->Button1->ExpandedChanged();
    // Opened from the keyboard or not, the work goes on in the picker.
    Form2->FocusControl(Form2->File1);
}

void ShutPicker(TForm1* f)
{
    Form2->SetControlsVisible(false);
    // One step more than opening, each showing one row more, with a wider corner.
    for (int step = kOpenSteps; step >= 0; --step)
        Form2->SetSlideRows(step + 27, step - 1, step + 1, 47);
    Form2->Hide();
    PickerShown = false;
    f->Button1->ExpandedChanged();
    // Back to the control that had the focus in the main window; the focus
    // landing there does not say where the picker went.
    f->FocusControl();
    Announce(f, QString::fromStdString(Tr("Picker", "Выбор файлов закрыт")));
}

}  // namespace

const int PickerFullHeight = kOpenSteps + 27;

void TForm1::Button1Click(TObject*)
{
    // A slide starts from free inputs, a gauge at 0 and a picker that shows
    // its folder as it is now: what the end of a run leaves.
    UnlockInputs();
    if (!PickerShown)
        OpenPicker(this);
    else
        ShutPicker(this);
}

void TForm1::NextWindowKey(TObject*)
{
    // The picker is a part of the main window that the window manager's
    // switching leaves out, so F6 is the way between the two.
    if (!PickerShown) {
        Announce(this, QString::fromStdString(Tr("Picker", "Выбор файлов закрыт, его открывает «Выбрать файло»")));
        return;
    }
    if (Form2->isActiveWindow())
        FocusControl();
    else
        Form2->FocusControl();
}
