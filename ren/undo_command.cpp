// "Отменить переименование": the last run's files go back to their old names,
// as far as each is still the very file the run put there.
#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "engine/record_file.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "ren/rename_run.h"
#include "run/run_journal.h"
#include "run/undo.h"
#include "renaming/wording.h"

#include <algorithm>
#include <cerrno>

namespace {

void Tell(const std::string& text)
{
    Application->MessageBox(text, Application->Title(), MB_OK);
}

}  // namespace

void TForm1::N3Click(TObject*)
{
    // The plan on disk is the running batch's own until it ends.
    if (RunGoing())
        return;
    int error = 0;
    const std::optional<RunPlan> plan = ReadLastRunPlan(true, &error);
    if (!plan && error == EACCES) {
        Tell(Filled(Tr("Undo", "Отменить нельзя: план последнего запуска «%1» лежит там, где его могли подменить. "
                               "Папка и файл плана должны быть только вашими: никто другой не должен иметь права "
                               "записи в них."),
                    {LastRunPlanPath()}));
        return;
    }
    if (!plan && error == ELOOP) {
        Tell(Filled(Tr("Undo", "Отменить нельзя: на месте плана последнего запуска «%1» стоит ссылка. "
                               "План читается только из самого файла."),
                    {LastRunPlanPath()}));
        return;
    }
    if (!plan && error == EBADMSG) {
        Tell(Filled(Tr("Undo", "Отменить нельзя: план последнего запуска «%1» повреждён с самого начала, "
                               "по нему не вернуть ни одного файла. Он оставлен как есть."),
                    {LastRunPlanPath()}));
        return;
    }
    if (!plan) {
        Tell(Tr("Undo", "Отменять нечего: последнее переименование уже отменено или его не было."));
        return;
    }
    if (LastRunGoing()) {
        Tell(Filled(Tr("Undo", "Отменить нельзя: в окне Moraven на другом экране идёт запуск в папке «%1». "
                               "Отменить его можно, когда он закончится."),
                    {plan->header.folder}));
        return;
    }
    if (const std::string whose = AnotherWindowsRun(*plan, RunOwner()); !whose.empty()) {
        Tell(whose);
        return;
    }
    // The plan is kept: the folder may be on a drive that comes back.
    std::shared_ptr<const JobFolder> folder = JobFolder::Open(plan->header.folder);
    if (!folder) {
        Tell(Filled(Tr("Undo", "Папки «%1» сейчас нет, отменить переименование в ней нельзя."), {plan->header.folder}));
        return;
    }

    UndoOutcome outcome = UndoRun(*plan, LastRunPlanPath());
    const std::string keptAs = ConsumePlan(*plan, LastRunPlanPath());
    const size_t listBefore = size_t(Form1->List1->Count());

    // The list shows the files that went back, under their old names, in the
    // order the run's list had them, ready for another run in their folder.
    if (!outcome.wentBack.empty()) {
        std::sort(outcome.wentBack.begin(), outcome.wentBack.end(),
                  [](const PlannedEntry* a, const PlannedEntry* b) { return a->index < b->index; });
        std::vector<std::string> names;
        names.reserve(outcome.wentBack.size());
        for (const PlannedEntry* entry : outcome.wentBack)
            names.push_back(entry->oldName);
        if (!folder->Is("."))
            Form2->OpenFolder(plan->header.folder);
        TheJob().Replace(std::move(folder), names);
    }
    Form2->RereadFolder();
    Tell(UndoSummary(TallyOf(*plan, outcome, keptAs, listBefore, size_t(Form1->List1->Count()))));
}
