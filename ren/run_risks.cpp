#include "ren/run_risks.h"

#include "platform/application.h"
#include "ren/findings_text.h"
#include "ren/ren.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"

namespace {
bool SeenInPreview = false;
}

bool GoOnDespiteRunRisks(const Job& job)
{
    if (SeenInPreview)
        return true;
    const std::vector<std::string_view> entries = job.entries.Views();
    const NamingOptions& naming = job.naming;
    const Finding<size_t> disorder = FindDisorder(entries, naming.reverse, 1);
    const Finding<size_t> overflow = FindOverflow(naming, entries.size(), 1);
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
