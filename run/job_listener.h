#pragma once
// What the job's operations tell and ask whoever started them. The windows
// answer with boxes, notes and notices; tests answer from a table. Nothing
// here is asked of a control: every answer comes through this interface.
#include "run/job.h"

#include <cstdint>
#include <string>

// An entry a run could not rename or copy.
struct EntryFailure {
    std::string entry;   // its name
    bool copying = false;
    std::string reason;  // why, in the system's words made plain
};

// How an undo ended: the words that tell what it did, or why it did nothing.
struct UndoEnd {
    bool done = false;   // false: refused, nothing touched
    std::string told;
    std::string folder;  // done: the folder the files went back into
};

// How a rename run ended.
struct RunEnd {
    enum How {
        Completed,  // every entry had its turn (failures skipped included)
        Cancelled,  // the user stopped it after a failure
        Stopped,    // the program is ending: the run left off after an entry
    } how = Completed;
    bool copying = false;
    int done = 0;         // files renamed or copied
    std::string atEntry;  // Cancelled: the entry it stopped on
};

class JobListener {
public:
    virtual ~JobListener() = default;

    // The inputs that could disturb the job are held from Hold to Free; both
    // serve the windows' queue once, as the run's other steps do.
    virtual void Hold() = 0;
    virtual void Free() = 0;
    // Once per entry: the windows answer, and edits of the pattern, the first
    // number and the options reach the job before the entry is named.
    virtual void Serve() = 0;

    // Why the run does not start.
    virtual void Refused(JobRefusal why, const Job& job) = 0;
    // Questions; true goes on. Before the run: what the list would do to the
    // clip or the names, and a plan for undo that could not be written.
    virtual bool GoOnDespiteRisks(const Job& job) = 0;
    virtual bool GoOnWithoutUndo(const std::string& planPath, int error) = 0;
    // During it: skip this entry and go on (true), or stop here.
    virtual bool SkipAfterFailure(const EntryFailure& failure) = 0;

    // The entry at hand is done: `done` of `count` had their turn. `tell` is
    // true at the pace a listener is told in words (run/progress_pace.h).
    virtual void Progress(int64_t done, int64_t count, bool tell) = 0;
    // The plan for undo stopped taking notes part-way.
    virtual void NotesLost(const std::string& planPath, int error) = 0;
    virtual void Ended(const RunEnd& end) = 0;

    // "Отменить переименование" is done, or refused.
    virtual void UndoEnded(const UndoEnd& end) = 0;
};
