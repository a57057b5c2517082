#include "ren/run_risks.h"

#include "platform/application.h"
#include "ren/findings_text.h"
#include "ren/ren.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"

namespace {
bool SeenInPreview = false;
}

bool GoOnDespiteRunRisks()
{
    if (SeenInPreview)
        return true;
    const std::optional<int32_t> first = DigitStringValue(Form1->Edit2->Text());
    const std::vector<std::string_view> entries = EntriesOf(*Form1->List1);
    const Finding<size_t> disorder = FindDisorder(entries, 1);
    // A first number that does not convert ends the run with its own report.
    const NamingOptions naming{Form1->Edit1->Text(), first.value_or(0), Form1->c1->Checked(), Form1->c2->Checked()};
    const Finding<size_t> overflow = first ? FindOverflow(naming, entries.size(), 1) : Finding<size_t>{};
    if (disorder.count == 0 && overflow.count == 0)
        return true;

    std::string text;
    for (const std::string& part : std::vector<std::string>{DisorderText(entries, disorder), OverflowText(naming, overflow)})
        if (!part.empty())
            text += part + "\n\n";
    if (disorder.count != 0)
        text += Filled(Tr("Run", "По номерам их расставят «%1» в меню списка файлов и «%2»."),
                       {Tr("Picker", "Числа по значению"), Tr("Main window", "Сортировать")}) +
                "\n\n";
    text += Tr("Run", "Всё равно переименовать?");
    return Application->MessageBox(text, Application->Title(), MB_OKCANCEL) == IDOK;
}

void RenameFromPreview()
{
    SeenInPreview = true;
    // The run goes on inside the click, serving the queue; the flag stays up
    // until it has ended.
    struct Lower {
        ~Lower() { SeenInPreview = false; }
    } lower;
    Form1->Button2->click();
}
