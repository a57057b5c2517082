// The commands on the job list and the two options that shape it.
#include "ren/ren.h"

void TForm1::BitBtn1Click(TObject*)
{
    // Deleting moves the following entries up, so the index only advances past
    // an entry that stays; the walk stops at the last selected entry.
    int n = List1->SelCount();
    int i = 0;
    while (n > 0 && i < List1->Count()) {
        if (List1->Selected(i)) {
            List1->Delete(i);
            --n;
        } else {
            ++i;
        }
    }
}

void TForm1::N1Click(TObject*)
{
    const int n = List1->Count();
    for (int i = 0; i < n; ++i)
        List1->SetSelected(i, true);
}

void TForm1::c3Click(TObject*)
{
    // Overwriting only means something while copying; c4 keeps its own check
    // while it waits disabled.
    c4->setEnabled(c3->Checked());
}

void TForm1::c5Click(TObject*)
{
    // The list box rebuilds itself on a real change and ignores a repeat.
    List1->SetSorted(c5->Checked());
}
