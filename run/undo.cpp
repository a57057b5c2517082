#include "run/undo.h"

#include "engine/fileops.h"
#include "engine/folder_names.h"
#include "engine/posix_util.h"
#include "engine/record_file.h"
#include "renaming/wording.h"
#include "run/run_journal.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// A copy goes only while it is still the one the run made; the look just
// before the removal keeps the window for a change as short as it can be.
bool RemoveUnchangedCopy(const PlannedEntry& entry, const std::string& path, bool numbersLast)
{
    return DecideUndo(entry, true, StampOf(path), std::nullopt, numbersLast) == UndoStep::RemoveCopy &&
           unlinkat(AT_FDCWD, path.c_str(), 0) == 0;
}

}  // namespace

// Reverse order: a run that moved frames up in place moves them down again
// without meeting its own names.
UndoOutcome UndoRun(const RunPlan& plan, const std::string& planPath, const std::function<void()>& serve)
{
    RemoveRunDebris(plan);
    // Nothing is added to a damaged plan: what follows the damage would not be read.
    UndoNotes notes(plan.damaged ? std::string() : planPath);
    const bool numbersLast = KeepsFileNumbers(plan.header.folder);
    UndoOutcome outcome;
    const std::string& folder = plan.header.folder;
    for (auto it = plan.entries.rbegin(); it != plan.entries.rend(); ++it) {
        const PlannedEntry& entry = *it;
        if (serve)
            serve();
        if (entry.newName.empty())
            continue;
        const std::string newPath = PathInFolder(folder, entry.newName);
        const std::string oldPath = PathInFolder(folder, entry.oldName);
        bool done = false;
        switch (DecideUndo(entry, plan.header.copying, StampOf(newPath), StampOf(oldPath), numbersLast)) {
        case UndoStep::NotDone:
            continue;
        case UndoStep::CannotRestore:
            outcome.lost.push_back(entry.newName);
            continue;
        case UndoStep::Outside:
            outcome.outside.push_back(IsNameInFolder(entry.newName) ? entry.oldName : entry.newName);
            continue;
        case UndoStep::Changed:
            break;
        case UndoStep::GoBack:
            done = MoveFileA(newPath, oldPath);
            notes.StepEnded(done);
            break;
        case UndoStep::RemoveCopy:
            done = RemoveUnchangedCopy(entry, newPath, numbersLast);
            break;
        }
        if (done)
            outcome.wentBack.push_back(&entry);
        else
            outcome.left.push_back(entry.newName);
    }
    return outcome;
}

std::string ConsumePlan(const RunPlan& plan, const std::string& planPath)
{
    if (!plan.damaged) {
        RemoveRecordFile(planPath);
        return {};
    }
    const std::string keptAs = planPath + ".damaged";
    return RenameRecordFile(planPath, NameOf(keptAs)) ? keptAs : std::string();
}

std::string AnotherWindowsRun(const RunPlan& plan, const std::string& owner)
{
    // A plan that does not say whose it is comes from before windows were told apart.
    if (plan.owner.empty() || plan.owner == owner)
        return {};
    return Filled(Tr("Undo", "Последний запуск сделан в окне Moraven на другом экране («%1»), в папке «%2». "
                             "Отменить его можно только там."),
                  {plan.owner, plan.header.folder});
}

UndoTally TallyOf(const RunPlan& plan, const UndoOutcome& outcome, const std::string& keptAs, size_t listBefore,
                  size_t listAfter)
{
    UndoTally tally;
    tally.copying = plan.header.copying;
    tally.wentBack = outcome.wentBack.size();
    tally.left = outcome.left;
    tally.lost = outcome.lost;
    tally.outside = outcome.outside;
    tally.damaged = plan.damaged;
    tally.entriesRead = int64_t(plan.entries.size());
    tally.entriesExpected = plan.entriesExpected;
    tally.keptAs = keptAs;
    tally.listBefore = listBefore;
    tally.listAfter = listAfter;
    return tally;
}
