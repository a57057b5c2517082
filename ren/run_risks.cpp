#include "ren/run_risks.h"

#include "platform/application.h"
#include "ren/findings_text.h"
#include "ren/ren.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"

#include <QPointer>

namespace {
bool SeenInPreview = false;

// The main window whose user has said yes to new names without extensions.
// Once said, it holds for as long as that window lives: a user who numbers
// frames without extensions on purpose is not asked before every run.
QPointer<QObject> ExtensionsLetGoIn;

bool ExtensionsLetGo()
{
    return ExtensionsLetGoIn && ExtensionsLetGoIn == Form1;
}
}  // namespace

bool GoOnDespiteRunRisks(const Job& job)
{
    if (SeenInPreview)
        return true;
    const std::vector<std::string_view> entries = job.entries.Views();
    const NamingOptions& naming = job.naming;
    const Finding<size_t> disorder = FindDisorder(entries, naming.reverse, 1);
    const Finding<size_t> overflow = FindOverflow(naming, entries.size(), 1);
    const Finding<size_t> lost = ExtensionsLetGo() ? Finding<size_t>{} : FindLostExtensions(entries, naming, 1);
    if (disorder.count == 0 && overflow.count == 0 && lost.count == 0)
        return true;

    std::vector<std::string> parts;
    if (disorder.count != 0) {
        parts.push_back(DisorderText(entries, disorder));
        // Where the two orderings are, by the names on the screen: the item
        // is in the menu of the picker's file list, the box on the main window.
        parts.push_back(Filled(Tr("Run", "По номерам их расставят «%1» в меню списка «%2» окна «%3» и «%4» "
                                         "в главном окне."),
                               {Tr("Picker", "Числа по значению"), Tr("Picker", "Файлы"),
                                Tr("Picker", "Выбор файлов"), Tr("Main window", "Сортировать")}));
    }
    parts.push_back(OverflowText(naming, overflow));
    parts.push_back(LostExtensionsText(entries, naming, lost));
    std::string text;
    for (const std::string& part : parts)
        if (!part.empty())
            text += part + "\n\n";
    text += Tr("Run", "Всё равно переименовать?");
    const bool goOn = Application->MessageBox(text, Application->Title(), MB_OKCANCEL) == IDOK;
    if (goOn && lost.count != 0)
        ExtensionsLetGoIn = Form1;
    return goOn;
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
