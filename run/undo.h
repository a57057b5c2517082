#pragma once
// Undoing a run from its plan, apart from the windows: what went back, what
// was left as it is, and what cannot come back.
#include "renaming/run_plan.h"

#include <string>
#include <vector>

struct UndoOutcome {
    std::vector<const PlannedEntry*> wentBack;  // into the plan's entries
    std::vector<std::string> left;              // new names that hold something else now
    std::vector<std::string> lost;              // names whose replaced files are gone
};

// Clears the run's debris, then takes each entry back in the reverse of the
// run's order: a renamed file to its old name (never replacing a file), an
// unchanged copy away. The names it makes for a moment are noted in the plan
// at planPath, where the plan was read from; the plan itself is the caller's
// to consume.
UndoOutcome UndoRun(const RunPlan& plan, const std::string& planPath);
