#pragma once
// The job and the one who carries it out. It holds the job list's entries (the
// main window's list box shows them), the folder they are in, the naming
// options as the user sets them, whether an operation holds the inputs, and
// the request to stop; and it runs the rename run, telling and asking through
// a JobListener. The windows hand it the user's edits and show what it holds;
// they never keep a fact of the job beside it.
#include "engine/entry_list.h"
#include "run/job.h"
#include "run/job_listener.h"
#include "renaming/clip_encode.h"

#include <memory>
#include <string>
#include <vector>

// The options as the user sets them on the main window.
struct JobOptions {
    std::string pattern;          // "Маска:"
    std::string firstNumberText;  // "Первое значение:", as typed
    bool reverse = false;         // "Обратный порядок"
    bool keepExtension = false;   // "Хранить расширения"
    bool copying = false;         // "Копировать"
    bool mayReplace = false;      // "Переписать"
    bool fromLast = false;        // "Сдвиг вверх"
    ClipChoice clip;              // the last choice in "Собрать ролик", kept in the settings
};

class JobOwner {
public:
    JobOwner() = default;
    JobOwner(const JobOwner&) = delete;
    JobOwner& operator=(const JobOwner&) = delete;

    EntryList& Entries() { return entries_; }
    const EntryList& Entries() const { return entries_; }
    // The list's folder; none while the list is empty, however it was emptied.
    std::shared_ptr<const JobFolder> Folder() const;
    // Whether names of this folder may join the list now: any folder that can
    // be opened while the list is empty, else only the list's own (under any path).
    bool Takes(const std::string& folder) const;
    // Names of a folder join the list, at their sorted places when it is
    // sorted. False, with nothing added, when the list does not take the folder.
    bool Add(const std::string& folder, const std::vector<std::string>& names);
    // The same with the selected entries of a list of that folder's files.
    bool AddSelectedOf(const std::string& folder, const EntryList& source);
    // The list becomes these names of the folder (what an undo brought back).
    void Replace(std::shared_ptr<const JobFolder> folder, const std::vector<std::string>& names);

    JobOptions& Options() { return options_; }
    const JobOptions& Options() const { return options_; }
    // The job as it stands: the entries, their folder and the options.
    Job Current() const;

    // An operation holds the inputs (a run, a clip build): nothing may add to,
    // remove from or reorder the list, and no other operation starts.
    bool Busy() const { return busy_; }
    void SetBusy(bool busy) { busy_ = busy; }
    // The program is ending: a running batch ends after its current entry.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }
    // A fresh main window: no entries, no folder, nothing held or stopping.
    void Reset();

    // "Переименовать": each entry's file renamed or copied to its new name in
    // the list's folder, and the entry replaced by it. The listener is served
    // once per entry, so the pattern, the first number and "Переписать" may
    // change during the run and count from the next entry on. A first number
    // that is not one (typed during the run, or past 32 bits at the start)
    // raises EConvertError, with the inputs freed.
    void Rename(JobListener& listener);
    // "Отменить переименование": the last run's files go back to their old
    // names, as far as each is still the very file the run put there, and the
    // list becomes those that went back. Holds the inputs while it goes, and
    // serves the listener before each entry.
    void Undo(JobListener& listener);

private:
    void Hold(JobListener& listener);
    void Free(JobListener& listener);
    // The options the next entry is named by, as they stand now.
    void FollowEdits(Job& job, JobListener& listener);

    EntryList entries_;
    std::shared_ptr<const JobFolder> folder_;
    JobOptions options_;
    bool busy_ = false;
    bool stopRequested_ = false;
};

// The program's one job, which the windows show and hand the user's edits to.
JobOwner& TheJob();
