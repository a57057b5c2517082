// "Числа по значению": one order for the file list and the job list, so that
// frames added from the one keep their order in the other.
#include "Unit2/Unit2.h"

#include "run/job_owner.h"

bool TForm2::NaturalOrder() const
{
    return N4->isChecked();
}

void TForm2::SetNaturalOrder(bool on)
{
    N4->setChecked(on);
    N4Click(N4);
}

void TForm2::N4Click(TObject*)
{
    const TNameOrder order = N4->isChecked() ? TNameOrder::Natural : TNameOrder::NoCase;
    File1->SetNameOrder(order);
    TheJob().Entries().SetOrder(order);
}
