#include "run/job_owner.h"

#include "engine/errors.h"
#include "engine/numbers.h"
#include "run/progress_pace.h"
#include "renaming/wording.h"
#include "run/run_batch.h"
#include "run/run_journal.h"
#include "run/undo.h"

#include <algorithm>
#include <cerrno>

std::shared_ptr<const JobFolder> JobOwner::Folder() const
{
    return entries_.Count() == 0 ? nullptr : folder_;
}

bool JobOwner::Takes(const std::string& folder) const
{
    if (entries_.Count() == 0)
        return FolderIdOf(folder).has_value();
    return folder_ && folder_->Is(folder);
}

// The folder the names about to join belong to, held open from now on when
// the list is empty; none when the list does not take them.
static std::shared_ptr<const JobFolder> Admit(const EntryList& entries,
                                              const std::shared_ptr<const JobFolder>& held,
                                              const std::string& folder)
{
    if (entries.Count() == 0)
        return JobFolder::Open(folder);
    return held && held->Is(folder) ? held : nullptr;
}

// Names join the list through `add` when the list takes their folder.
template <class AddNames>
static bool AddFrom(const EntryList& entries, std::shared_ptr<const JobFolder>& held, const std::string& folder,
                    AddNames add)
{
    std::shared_ptr<const JobFolder> admitted = Admit(entries, held, folder);
    if (!admitted)
        return false;
    held = std::move(admitted);
    add();
    return true;
}

bool JobOwner::Add(const std::string& folder, const std::vector<std::string>& names)
{
    return names.empty() || AddFrom(entries_, folder_, folder, [&] { entries_.AddItems(names); });
}

bool JobOwner::AddSelectedOf(const std::string& folder, const EntryList& source)
{
    return source.SelCount() == 0 || AddFrom(entries_, folder_, folder, [&] { entries_.AddSelectedOf(source); });
}

void JobOwner::Replace(std::shared_ptr<const JobFolder> folder, const std::vector<std::string>& names)
{
    folder_ = std::move(folder);
    entries_.Assign(names);
}

Job JobOwner::Current() const
{
    Job job;
    job.folder = Folder();
    const EntryList* entries = &entries_;
    job.entries = JobEntries(entries_.Count(), [entries](int32_t i) { return entries->ItemView(i); });
    job.firstNumberText = options_.firstNumberText;
    job.naming = NamingFrom(options_.pattern, options_.firstNumberText, options_.reverse, options_.keepExtension);
    job.shape = {options_.copying, options_.fromLast};
    job.mayReplace = options_.mayReplace;
    return job;
}

void JobOwner::Reset()
{
    entries_.SetSorted(false);
    entries_.SetOrder(NameOrder::NoCase);
    entries_.Clear();
    folder_.reset();
    busy_ = false;
    stopRequested_ = false;
}

void JobOwner::Hold(JobListener& listener)
{
    busy_ = true;
    listener.Hold();
}

void JobOwner::Free(JobListener& listener)
{
    busy_ = false;
    listener.Free();
}

void JobOwner::FollowEdits(Job& job, JobListener& listener)
{
    const std::optional<int32_t> first = FirstNumberOf(options_.firstNumberText);
    if (!first) {
        // The window is not left locked behind the report.
        Free(listener);
        throw EConvertError(NotAnIntegerMessage(options_.firstNumberText));
    }
    job.naming.firstNumber = *first;
    job.naming.pattern = options_.pattern;
    job.mayReplace = options_.mayReplace;
}

void JobOwner::Rename(JobListener& listener)
{
    Job job = Current();
    if (const JobRefusal why = job.Refusal(); why != JobRefusal::None) {
        listener.Refused(why, job);
        return;
    }
    // A first number past 32 bits passes the digit check but stops the run
    // before its first file, with the conversion's own report.
    if (job.FirstNumberTooLarge())
        throw EConvertError(NotAnIntegerMessage(job.firstNumberText));
    if (!listener.GoOnDespiteRisks(job))
        return;

    Hold(listener);
    // The view repaints each replaced row, and is told the list's change once.
    const EntryListUpdate replacedEntries(entries_);
    // Where the folder is now; one removed since the check is met file by file.
    RunBatch batch(job, job.folder->Path().value_or(job.folder->OpenedAs()));
    if (!batch.Journal().Planned() && !listener.GoOnWithoutUndo(LastRunPlanPath(), batch.Journal().PlanError())) {
        Free(listener);
        return;
    }

    const auto notesLost = [&] {
        if (batch.Journal().NotesLostError() != 0)
            listener.NotesLost(LastRunPlanPath(), batch.Journal().NotesLostError());
    };
    ProgressPace pace(ProgressPace::Clock::now());
    for (; !batch.AtEnd(); batch.Next()) {
        listener.Serve();
        FollowEdits(job, listener);
        const RunBatch::Outcome outcome = batch.Carry(job.naming, job.mayReplace);
        if (outcome.failure.empty()) {
            entries_.SetItem(batch.Index(), *outcome.newName);
        } else if (!listener.SkipAfterFailure({outcome.entry, job.shape.copying, outcome.failure})) {
            Free(listener);
            notesLost();
            listener.Ended({RunEnd::Cancelled, job.shape.copying, batch.Done(), outcome.entry});
            return;
        }
        listener.Progress(batch.Processed(), batch.Count(), pace.Due(ProgressPace::Clock::now()));
        if (stopRequested_) {
            // The program is ending: the inputs stay held until it has.
            listener.Ended({RunEnd::Stopped, job.shape.copying, batch.Done(), {}});
            return;
        }
    }
    Free(listener);
    notesLost();
    listener.Ended({RunEnd::Completed, job.shape.copying, batch.Done(), {}});
}

// Why a plan that could not be read can't be undone.
static std::string PlanRefusal(int error)
{
    switch (error) {
    case EACCES:
        return Filled(Tr("Undo", "Отменить нельзя: план последнего запуска «%1» лежит там, где его могли подменить. "
                                 "Папка и файл плана должны быть только вашими: никто другой не должен иметь права "
                                 "записи в них."),
                      {LastRunPlanPath()});
    case ELOOP:
        return Filled(Tr("Undo", "Отменить нельзя: на месте плана последнего запуска «%1» стоит ссылка. "
                                 "План читается только из самого файла."),
                      {LastRunPlanPath()});
    case EBADMSG:
        return Filled(Tr("Undo", "Отменить нельзя: план последнего запуска «%1» повреждён с самого начала, "
                                 "по нему не вернуть ни одного файла. Он оставлен как есть."),
                      {LastRunPlanPath()});
    default:
        return Tr("Undo", "Отменять нечего: последнее переименование уже отменено или его не было.");
    }
}

void JobOwner::Undo(JobListener& listener)
{
    // The plan on disk is the running batch's own until it ends.
    if (busy_)
        return;
    int error = 0;
    const std::optional<RunPlan> plan = ReadLastRunPlan(true, &error);
    if (!plan) {
        listener.UndoEnded({false, PlanRefusal(error), {}});
        return;
    }
    if (LastRunGoing()) {
        listener.UndoEnded({false,
                            Filled(Tr("Undo", "Отменить нельзя: в окне Moraven на другом экране идёт запуск в папке "
                                              "«%1». Отменить его можно, когда он закончится."),
                                   {plan->header.folder}),
                            {}});
        return;
    }
    if (std::string whose = AnotherWindowsRun(*plan, RunOwner()); !whose.empty()) {
        listener.UndoEnded({false, std::move(whose), {}});
        return;
    }
    // The plan is kept: the folder may be on a drive that comes back.
    std::shared_ptr<const JobFolder> folder = JobFolder::Open(plan->header.folder);
    if (!folder) {
        listener.UndoEnded(
            {false,
             Filled(Tr("Undo", "Папки «%1» сейчас нет, отменить переименование в ней нельзя."), {plan->header.folder}),
             {}});
        return;
    }

    Hold(listener);
    UndoOutcome outcome = UndoRun(*plan, LastRunPlanPath(), [&] { listener.Serve(); });
    const std::string keptAs = ConsumePlan(*plan, LastRunPlanPath());
    const size_t listBefore = size_t(entries_.Count());
    // The list shows the files that went back, under their old names, in the
    // order the run's list had them, ready for another run in their folder.
    if (!outcome.wentBack.empty()) {
        std::sort(outcome.wentBack.begin(), outcome.wentBack.end(),
                  [](const PlannedEntry* a, const PlannedEntry* b) { return a->index < b->index; });
        std::vector<std::string> names;
        names.reserve(outcome.wentBack.size());
        for (const PlannedEntry* entry : outcome.wentBack)
            names.push_back(entry->oldName);
        Replace(std::move(folder), names);
    }
    Free(listener);
    listener.UndoEnded({true, UndoSummary(TallyOf(*plan, outcome, keptAs, listBefore, size_t(entries_.Count()))),
                        outcome.wentBack.empty() ? std::string() : plan->header.folder});
}

JobOwner& TheJob()
{
    static JobOwner job;
    return job;
}
