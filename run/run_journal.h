#pragma once
// What a rename run keeps for "Отменить переименование" and "Команда для
// ffmpeg": its plan, written and synced before the first file is touched,
// and what it learns as it goes: the copies it makes and the names it makes
// for a moment, each noted at once (unsynced: a kill keeps them, a power
// failure may not).
#include "renaming/run_plan.h"
#include "renaming/run_order.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file that holds the last run's plan.
std::string LastRunPlanPath();
// The last run's plan; none when there is none, or it is unreadable (error,
// when asked for, then tells why: ENOENT for none, EACCES for a plan kept
// where others could have put or changed it, ELOOP for a link in its place,
// EBADMSG for a file that is no plan of ours). Without entriesToo, its header
// and scratch names alone. A damaged plan is read as far as it makes sense.
std::optional<RunPlan> ReadLastRunPlan(bool entriesToo = true, int* error = nullptr);
// Removes what a killed run left in its folder: the named temporaries it made
// and the placeholders that are still empty, while each is still the very
// file it made. Nothing else is touched. The names it removed.
std::vector<std::string> RemoveRunDebris(const RunPlan& plan);
// At a start: when the last run was killed and no live run holds its plan,
// removes what it left, notes that in the plan (so it is told once) and
// returns the names removed; the plan's folder in `folder`.
std::vector<std::string> ClearKilledRunDebris(std::string& folder);
// Who makes a run here: the display the windows are on.
std::string RunOwner();
// Whether a live run (of this process or another) holds the last run's plan.
bool LastRunGoing();
// A name of the plan as a path: names are relative to the run's folder
// unless the pattern made them absolute.
std::string PathInFolder(const std::string& folder, const std::string& name);
// The identity of the file a name holds, not following a link.
std::optional<FileStamp> StampOf(const std::string& path);
// The same for a name in an open folder (or a path: then the folder is not used).
std::optional<FileStamp> StampAt(int folder, const std::string& name);

// While it lives, the names an undo makes for a moment (where the file system
// takes a new name only by making it first) are noted in the plan it takes
// back, so that an undo killed part-way leaves nothing that the next undo, or
// the next run, does not clear. The observer it replaces still hears of each.
class UndoNotes {
public:
    // An empty planPath: nothing is noted, the observer is still told.
    explicit UndoNotes(const std::string& planPath);
    ~UndoNotes();
    UndoNotes(const UndoNotes&) = delete;
    UndoNotes& operator=(const UndoNotes&) = delete;

    // After each file the undo takes back, and whether it went back: the
    // names that are not its debris after all.
    void StepEnded(bool landed);

private:
    struct State;
    std::unique_ptr<State> state_;
};

class RunJournal {
public:
    // Clears the previous run's debris, then puts this run's plan in place of
    // its plan: every entry's old and new name as the run intends them now,
    // in the run's order, and, for renames, the identity of each entry's
    // file. Entries and new names are names in the header's folder (the
    // current directory's path is taken when it is left empty).
    RunJournal(const PlanHeader& header, const RunOrder& order,
               const std::function<std::string_view(int32_t)>& entryAt);
    // A run that renamed or copied nothing gives the previous run's plan
    // back, so that run can still be undone.
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Renames or copies the entry's file in the folder as the run does,
    // noting what the undo needs to recognise the result. On a failure errno
    // says why, as the file operation left it.
    bool Carry(int32_t index, const std::string& entry, const std::string& newName, bool failIfExists);

    // Whether the plan was written, so the run can be undone; when not, why
    // (an errno).
    bool Planned() const;
    int PlanError() const;
    // Why a note made during the run could not be added to the plan (an
    // errno); 0 while every one was. Undo then takes back what the plan tells.
    int NotesLostError() const;

private:
    uint32_t Position(int32_t index) const;
    bool CarryOut(int32_t index, const std::string& entry, const std::string& newName, bool failIfExists);

    struct State;
    std::unique_ptr<State> state_;
};
