#pragma once
// The plan a rename run keeps before it touches the first file, read back by
// the undo and by the clip command: what each entry was to become, how to
// recognise the very file the run put there, and the names it made for a
// moment. Each piece is one byte-string record; names keep their bytes.
#include "renaming/new_name.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which file a name holds: the same device and inode is the same file; a copy
// is also unchanged only while its size and modification time are.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t mtimeNs = 0;

    bool SameFile(const FileStamp& other) const { return device == other.device && inode == other.inode; }
    bool Unchanged(const FileStamp& other) const
    {
        return SameFile(other) && size == other.size && mtimeNs == other.mtimeNs;
    }
};

struct PlanHeader {
    std::string folder;  // where the run works, an absolute path
    bool copying = false;
    NamingOptions naming;  // as the edits and options were at the start
    int32_t lastIndex = -1;
};

struct PlannedEntry {
    int32_t index = 0;    // its place in the job list
    std::string oldName;
    std::string newName;  // empty when the entry's number gave no name
    FileStamp source;     // a rename: the file under oldName before the run
    bool sourceKnown = false;
    std::optional<FileStamp> made;  // a copy: the copy as the run made it
    bool madeNamed = false;         // made was taken once the copy had its name
    bool replaced = false;          // a copy: it replaced a file of its name
};

// A temporary or placeholder the run made for a moment (names relative to the
// folder). It is noted before it is made, then with its identity once made,
// or as never made when its making failed.
struct ScratchName {
    enum State : char { Making = 0, Made = 1, NeverMade = 2 } state = Making;
    std::string name;
    FileStamp stamp;  // when Made
};

struct RunPlan {
    PlanHeader header;
    // Who made the run (the display of the window it ran in), and when it
    // began (ns since the epoch; 0 when the plan does not say).
    std::string owner;
    int64_t startedNs = 0;
    std::vector<PlannedEntry> entries;  // in the order the run takes them
    std::vector<ScratchName> scratch;  // each name as its last note left it
    // The plan stops making sense part-way (a record garbled or cut, more
    // bytes than a plan of its list could hold, a name that is no name in the
    // folder): what was read before is kept, the rest is not read at all.
    bool damaged = false;
    // How many entries a whole plan has: one for each entry of the run's list.
    int64_t entriesExpected = 0;
};

// Whether a name of a plan is one file's name in the run's folder: not empty,
// no '/', not "." or "..". Undo acts on nothing else, so that a plan, which is
// only bytes on disk, can never reach out of its folder.
bool IsNameInFolder(std::string_view name);

// The records, each written into `out` (which is cleared first). `position`
// is an entry's place in the run's order.
void PlanHeaderRecord(std::string& out, const PlanHeader& header);
void PlannedEntryRecord(std::string& out, int32_t index, std::string_view oldName, std::string_view newName,
                        const std::optional<FileStamp>& source);
// The run gave the entry at `position` another name than planned (the pattern
// or first number was edited during the run); written before the file moves.
void RenamedAsRecord(std::string& out, uint32_t position, std::string_view newName);
// The copy the run made for the entry at `position`: noted right before it
// gets its name (a kill can come between, so the name may yet hold nothing),
// then again once named, since some FAT drivers set its time then.
void CopyMadeRecord(std::string& out, uint32_t position, std::string_view newName, const FileStamp& made,
                    bool replaced, bool named);
// The copy noted for the entry at `position` did not get its name after all.
void CopyNotMadeRecord(std::string& out, uint32_t position);
void ScratchRecord(std::string& out, const ScratchName& scratch);
// Who made the run and when (RunPlan::owner, startedNs); right after the header.
void OwnerRecord(std::string& out, std::string_view owner, int64_t startedNs);

// The most bytes a record of a plan can take (a longer one is damage), and
// the most a plan of `entries` entries can take with all its notes: reading
// stops there, however large the file is.
constexpr size_t kMostPlanRecordBytes = size_t(1) << 20;
uint64_t MostPlanBytes(int64_t entries);

// Builds a plan from its records in the order they were written.
class PlanReader {
public:
    // With entriesToo false only the header and the scratch names are kept:
    // all that clearing a killed run's debris needs.
    explicit PlanReader(bool entriesToo = true) : entriesToo_(entriesToo) {}
    // False once reading on makes no sense: the plan is damaged from here,
    // or it has already had as many bytes as a plan of its list can hold.
    bool Add(std::string_view record);
    // The records were cut by one longer than any plan's.
    void Overlong();
    // The plan, damaged or whole; none when the records are no plan of this
    // program's (no header of its own).
    std::optional<RunPlan> Take();

private:
    bool Damaged();
    // A scratch name as noted (a path in the folder, in older plans), as a
    // name in the folder; empty when it is none.
    std::string ScratchNameIn(std::string name) const;

    RunPlan plan_;
    bool entriesToo_;
    bool headerSeen_ = false;
    bool broken_ = false;
    int64_t entriesSeen_ = 0;
    uint64_t bytes_ = 0;
};

// What the undo does with one entry, from what its names hold now. Where the
// file system does not keep a file's number (numbersLast false: FAT, exFAT,
// FUSE volumes give a number anew once the kernel forgets a file, as after a
// kill or a new mount), a renamed file is known by its size together with
// its number or its time, and a copy by its size and time.
enum class UndoStep {
    GoBack,          // a renamed file goes back to its old name
    RemoveCopy,      // a copy the run made, unchanged, is removed
    NotDone,         // the run never got to it, or it failed: nothing to undo
    Changed,         // its name holds something else now: left as it is
    CannotRestore,   // the copy replaced a file, which is gone; the copy stays
    Outside,         // a name of the entry is no name in the run's folder: never touched
};
UndoStep DecideUndo(const PlannedEntry& entry, bool copying, const std::optional<FileStamp>& atNewName,
                    const std::optional<FileStamp>& atOldName, bool numbersLast = true);

// What an undo did, for its closing box.
struct UndoTally {
    bool copying = false;
    size_t wentBack = 0;            // renamed back, or copies removed
    std::vector<std::string> left;  // new names that hold something else now
    std::vector<std::string> lost;  // names whose replaced files cannot come back
    std::vector<std::string> outside;  // names that are no names in the folder
    // A damaged plan: how many entries it told of, of how many.
    bool damaged = false;
    int64_t entriesRead = 0;
    int64_t entriesExpected = 0;
    std::string keptAs;  // where the damaged plan was kept; empty when it could not be
    // The job list before, and after (equal when the undo left it alone).
    size_t listBefore = 0;
    size_t listAfter = 0;
};
std::string UndoSummary(const UndoTally& tally);

// Told once at the start after a killed run: what of its leftovers went.
std::string KilledRunClearedText(const std::string& folder, const std::vector<std::string>& removed);
