#pragma once
// A rename run over a job: its entries in the run's order, each file renamed
// or copied in the job's folder under the journal that undo and the clip
// command read. The window around it decides the pace, the progress shown
// and what a failure asks; this holds the order and carries each entry out.
#include "run/job.h"
#include "run/run_journal.h"
#include "renaming/run_order.h"

#include <optional>
#include <string>

class RunBatch {
public:
    // Writes the run's plan: the job's entries and what each is to become, in
    // the job's folder (folderPath: where that folder is now).
    RunBatch(const Job& job, const std::string& folderPath);

    bool AtEnd() const { return index_ == order_.End(); }
    void Next() { index_ += order_.Step(); }
    // The entry at hand.
    int32_t Index() const { return index_; }
    // Entries processed once the one at hand is, failed ones included.
    int64_t Processed() const { return int64_t(order_.Position(index_)) + 1; }
    int64_t Count() const { return order_.Count(); }

    struct Outcome {
        std::string entry;                   // its name before
        std::optional<std::string> newName;  // none when its number gives no name
        std::string failure;                 // empty when done, else why not
    };
    // Renames or copies the entry at hand to its name under these naming
    // options (a copy replacing a file only when it may).
    Outcome Carry(const NamingOptions& naming, bool mayReplace);

    // Entries renamed or copied so far.
    int Done() const { return done_; }
    // What undo will have of this run.
    const RunJournal& Journal() const { return journal_; }

private:
    const JobEntries entries_;
    const RunOrder order_;
    int32_t index_;
    int done_ = 0;
    RunJournal journal_;
};
