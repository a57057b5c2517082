// Double-clicking the job list folds it into a wide strip at the bottom of a
// taller window, and back. Every step lets the queue be served once, so the
// window can be dragged and other commands run meanwhile.
#include "ren/fold_animation.h"

#include "Unit2/Unit2.h"
#include "platform/region.h"
#include "ren/ren.h"

namespace {

void Step()
{
    Application->ProcessMessages();
}

void SetListHeight(TForm1* f, int v)
{
    f->List1->resize(f->List1->width(), v);
    f->List1->resize(ListWidthForHeight(v), f->List1->height());
    Step();
}

void SetListTop(TForm1* f, int y)
{
    f->List1->move(f->List1->x(), y);
    Step();
}

void SetLabelsLeft(TForm1* f, int x)
{
    for (QWidget* label : {f->Label1, f->Label2, f->Label3, f->Label8})
        label->move(x, label->y());
    f->BitBtn1->move(f->BitBtn1->x(), RemoveButtonTopForLabelLeft(x));
    Step();
}

void SetPatternEditsLeft(TForm1* f, int x)
{
    f->Edit1->move(x, f->Edit1->y());
    f->Edit2->move(x, f->Edit2->y());
    const int left = CalculatorEditLeftForEditLeft(x);
    f->Edit4->move(left, f->Edit4->y());
    f->Frmt->move(left, f->Frmt->y());
    Step();
}

void SetPatternEditsWidth(TForm1* f, int w)
{
    f->Edit1->resize(w, f->Edit1->height());
    f->Edit2->resize(w, f->Edit2->height());
    Step();
}

void Fold(TForm1* f)
{
    ListHidden = true;
    for (int v = 134; v >= 50; --v)
        SetListHeight(f, v);

    const int h = f->Height();
    for (int i = 0; i <= 60; ++i) {
        // The region of each step is made for the height before the step's change.
        f->SetWindowRgn(CreateRoundRectRgn(0, 0, f->Width(), f->Height(), 71, 71));
        f->SetHeight(h + i);
        // Near the screen's bottom edge the window grows upward instead, so
        // that it and the picker beneath it stay on the screen.
        const QPoint place = PlaceWithPickerBeneath(QRect(f->Left(), f->Top(), f->Width(), f->Height()));
        if (place != QPoint(f->Left(), f->Top()))
            f->SetBounds(place.x(), place.y(), f->Width(), f->Height());
        Form2->DockUnder(*f);
        f->Shape1->SetHeight(h + i - 2);
        Step();
    }

    for (int y = 32; y <= 230; ++y)
        SetListTop(f, y);
    for (int x = 176; x >= 8; --x)
        SetLabelsLeft(f, x);
    for (int x = 280; x >= 104; --x)
        SetPatternEditsLeft(f, x);
    for (int w = 129; w <= 301; ++w)
        SetPatternEditsWidth(f, w);
}

void Unfold(TForm1* f)
{
    ListHidden = false;
    for (int x = 8; x <= 176; ++x)
        SetLabelsLeft(f, x);
    for (int x = 104; x <= 280; ++x)
        SetPatternEditsLeft(f, x);
    for (int w = 301; w >= 129; --w)
        SetPatternEditsWidth(f, w);
    for (int y = 230; y >= 32; --y)
        SetListTop(f, y);

    const int h = f->Height();
    for (int i = 0; i <= 60; ++i) {
        f->SetWindowRgn(CreateRoundRectRgn(0, 0, f->Width(), f->Height(), 56, 56));
        // Docked to the height this step sets: the height read back after the
        // queue was served may still be one that a window manager reported for
        // an earlier step, and the picker would hang below the window.
        f->SetHeight(h - i);
        Form2->DockUnder(*f);
        f->Shape1->SetHeight(h - i - 2);
        Step();
    }

    for (int v = 50; v <= 134; ++v)
        SetListHeight(f, v);
}

}  // namespace

void TForm1::List1DblClick(TObject*)
{
    if (!ListHidden)
        Fold(this);
    else
        Unfold(this);
}
