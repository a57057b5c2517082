// The commands on the job list and the two options that shape it.
#include "ren/ren.h"

#include "platform/accessibility.h"
#include "renaming/wording.h"
#include "run/job_owner.h"

void TForm1::BitBtn1Click(TObject*)
{
    // Deleting the selected entries one at a time would move every entry after
    // each of them, seconds on a list of 100,000 frames; the list box does the
    // same walk in one pass.
    const int removed = List1->SelCount();
    List1->DeleteSelected();
    if (removed > 0)
        Announce(this,
                 QString::fromStdString(Filled(Tr("Main window", "Убрано из списка: %1"), {std::to_string(removed)})));
}

void TForm1::List1KeyDown(TObject* Sender, int Key)
{
    // Delete is "Убрать из списка" for the keyboard, and locked with it during a run.
    if (Key == Qt::Key_Delete && BitBtn1->isEnabled())
        BitBtn1Click(Sender);
}

void TForm1::N1Click(TObject*)
{
    List1->SelectAll();
}

void TForm1::c3Click(TObject*)
{
    // Overwriting only means something while copying; c4 keeps its own check
    // while it waits disabled.
    c4->setEnabled(c3->Checked());
    TheJob().Options().copying = c3->Checked();
}

void TForm1::c5Click(TObject*)
{
    // The list box rebuilds itself on a real change and ignores a repeat.
    TheJob().Entries().SetSorted(c5->Checked());
}
