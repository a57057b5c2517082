#pragma once
// Undoing a run from its plan, apart from the windows: what went back, what
// was left as it is, and what cannot come back.
#include "renaming/run_plan.h"

#include <functional>
#include <string>
#include <vector>

struct UndoOutcome {
    std::vector<const PlannedEntry*> wentBack;  // into the plan's entries
    std::vector<std::string> left;              // new names that hold something else now
    std::vector<std::string> lost;              // names whose replaced files are gone
    std::vector<std::string> outside;           // names that lead out of the run's folder: not touched
};

// Clears the run's debris, then takes each entry back in the reverse of the
// run's order: a renamed file to its old name (never replacing a file), an
// unchanged copy away. The names it makes for a moment are noted in the plan
// at planPath, where the plan was read from; the plan itself is the caller's
// to consume (ConsumePlan). `serve` is called before each entry, so the
// windows answer throughout a long undo.
UndoOutcome UndoRun(const RunPlan& plan, const std::string& planPath, const std::function<void()>& serve = {});

// Once the undo is done: a whole plan goes with it; a damaged one is kept
// beside it under another name, for what it may still tell of the files the
// undo could not reach. Where it was kept; empty when it went (or could not be kept).
std::string ConsumePlan(const RunPlan& plan, const std::string& planPath);

// When the plan is another window's run (one instance runs on each display),
// the words that say whose and where; empty when it is this window's own.
std::string AnotherWindowsRun(const RunPlan& plan, const std::string& owner);

// What the closing box tells of the undo.
UndoTally TallyOf(const RunPlan& plan, const UndoOutcome& outcome, const std::string& keptAs, size_t listBefore,
                  size_t listAfter);
