#include "run/run_journal.h"

#include "engine/fileops.h"
#include "engine/folder_names.h"
#include "engine/posix_util.h"
#include "engine/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

namespace {

FileStamp StampFrom(const struct stat& st)
{
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The file numbers of a folder's names from one read of its listing, where the
// file system lists true ones: asking for each of a million files one by one
// costs about as much as renaming it. Twelve bytes a name while the plan is
// written; a number beyond 32 bits, or two names of one hash, is asked for.
class ListedFileNumbers {
public:
    ListedFileNumbers(int folderFd, const std::string& folder) : folderFd_(folderFd)
    {
        struct stat st;
        if (folderFd < 0 || fstat(folderFd, &st) != 0 || !ListsTrueFileNumbers(folderFd))
            return;
        device_ = uint64_t(st.st_dev);
        if (!ReadFolderEntries(folder, [&](std::string_view name, uint64_t number) {
                const uint64_t hash = HashOf(name);
                numbers_.push_back({uint32_t(hash >> 32), uint32_t(hash), number <= UINT32_MAX ? uint32_t(number) : 0});
            }))
            return;
        std::sort(numbers_.begin(), numbers_.end());
        for (size_t i = 1; i < numbers_.size(); ++i)
            if (numbers_[i].SameHash(numbers_[i - 1]))
                numbers_[i].number = numbers_[i - 1].number = 0;
        listed_ = true;
    }

    // A rename keeps the file's number: that is how the undo knows it.
    std::optional<FileStamp> Of(const std::string& name) const
    {
        if (listed_ && name.find('/') == std::string::npos) {
            const uint64_t hash = HashOf(name);
            const Listed key{uint32_t(hash >> 32), uint32_t(hash), 0};
            const auto at = std::lower_bound(numbers_.begin(), numbers_.end(), key);
            if (at == numbers_.end() || !at->SameHash(key))
                return std::nullopt;
            if (at->number != 0)
                return FileStamp{device_, at->number, 0, 0};
        }
        return StampAt(folderFd_, name);
    }

private:
    struct Listed {
        uint32_t hashHigh;
        uint32_t hashLow;
        uint32_t number;  // 0: ask the file system
        bool SameHash(const Listed& other) const { return hashHigh == other.hashHigh && hashLow == other.hashLow; }
        bool operator<(const Listed& other) const
        {
            return hashHigh != other.hashHigh ? hashHigh < other.hashHigh : hashLow < other.hashLow;
        }
    };

    static uint64_t HashOf(std::string_view name)
    {
        uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (const unsigned char c : name)
            hash = (hash ^ c) * 1099511628211u;
        return hash;
    }

    int folderFd_;
    uint64_t device_ = 0;
    bool listed_ = false;
    std::vector<Listed> numbers_;
};

// The names the file operations make for a moment, noted so that what a kill
// leaves of them can be told from anyone else's file: each before it is
// made, once it is made, and as never made when its step could not make it
// (then it is someone else's, if anyone's) or when the step landed (a name
// reserved for a move then holds the moved file, which may well be empty).
class ScratchNotes {
public:
    // The record for a name about to be made (made is null) or just made.
    void Noted(std::string& record, const std::string& path, const struct stat* made)
    {
        // Always beside the target, in the run's folder: the plan keeps the name alone.
        const std::string name = NameOf(path);
        ScratchRecord(record, ScratchName{made ? ScratchName::Made : ScratchName::Making, name,
                                          made ? StampFrom(*made) : FileStamp{}});
        if (made) {
            std::erase(making_, name);
            made_.push_back(name);
        } else {
            making_.push_back(name);
        }
    }

    // After a step: the record of each name that is not the step's debris,
    // handed to `note`: those it did not make, and once it landed, those it made.
    void StepEnded(std::string& record, const std::function<void()>& note, bool landed)
    {
        if (landed)
            making_.insert(making_.end(), made_.begin(), made_.end());
        for (const std::string& name : making_) {
            KeepErrno keep;
            ScratchRecord(record, ScratchName{ScratchName::NeverMade, name, {}});
            note();
        }
        making_.clear();
        made_.clear();
    }

private:
    std::vector<std::string> making_;
    std::vector<std::string> made_;
};

// The form of the names the file operations give their temporaries.
bool IsTemporaryName(std::string_view name)
{
    constexpr std::string_view prefix = ".moraven-";
    return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

}  // namespace

std::string PathInFolder(const std::string& folder, const std::string& name)
{
    return name.starts_with('/') ? name : folder + "/" + name;
}

std::string LastRunPlanPath()
{
    return StateFilePath("last-run");
}

std::optional<RunPlan> ReadLastRunPlan(bool entriesToo, int* error)
{
    PlanReader reader(entriesToo);
    bool overlong = false;
    const bool read = ReadRecordFileWhile(
        LastRunPlanPath(), [&](std::string_view record) { return reader.Add(record); }, kMostPlanRecordBytes,
        &overlong);
    if (overlong)
        reader.Overlong();
    std::optional<RunPlan> plan = read ? reader.Take() : std::nullopt;
    if (error)
        *error = !read ? errno : plan ? 0 : EBADMSG;
    return plan;
}

std::string RunOwner()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        display = std::getenv("WAYLAND_DISPLAY");
    return display ? display : "";
}

bool LastRunGoing()
{
    return RecordFileHeld(LastRunPlanPath());
}

std::optional<FileStamp> StampOf(const std::string& path)
{
    return StampAt(AT_FDCWD, path);
}

std::optional<FileStamp> StampAt(int folder, const std::string& name)
{
    struct stat st;
    if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return StampFrom(st);
}

// A name the run noted is its own while it is still the very file it made:
// a regular file on its folder's volume and, for a placeholder, still empty
// and of the number the note gives, or, where the volume keeps no numbers
// (FUSE volumes give a node the kernel has forgotten a new number) or the
// note came before the making, made no earlier than the run began. A
// temporary's name is random, made exclusively and of a form no frame has;
// its time is its source's, so the name is what tells it.
std::vector<std::string> RemoveRunDebris(const RunPlan& plan)
{
    std::vector<std::string> removed;
    const UniqueFd folder(open(plan.header.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat here;
    if (folder.get() < 0 || fstat(folder.get(), &here) != 0)
        return removed;
    const bool numbersLast = KeepsFileNumbers(plan.header.folder);
    // FAT keeps times to two seconds, rounded down.
    const int64_t since = plan.startedNs - int64_t(2) * 1000000000;
    for (const ScratchName& scratch : plan.scratch) {
        if (scratch.state == ScratchName::NeverMade || !IsNameInFolder(scratch.name))
            continue;
        struct stat st;
        if (fstatat(folder.get(), scratch.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_dev != here.st_dev)
            continue;
        const FileStamp now = StampFrom(st);
        // A temporary holds a partial copy whose source is still there; a
        // placeholder counts as debris only while nothing has been written into it.
        const bool ours = IsTemporaryName(scratch.name)
                              ? true
                              : st.st_size == 0 && (scratch.state == ScratchName::Made && numbersLast
                                                        ? now.SameFile(scratch.stamp)
                                                        : now.mtimeNs >= since);
        if (ours && unlinkat(folder.get(), scratch.name.c_str(), 0) == 0)
            removed.push_back(scratch.name);
    }
    return removed;
}

std::vector<std::string> ClearKilledRunDebris(std::string& folder)
{
    const std::string path = LastRunPlanPath();
    if (RecordFileHeld(path))
        return {};
    const std::optional<RunPlan> plan = ReadLastRunPlan(false);
    if (!plan)
        return {};
    folder = plan->header.folder;
    std::vector<std::string> removed = RemoveRunDebris(*plan);
    // Noted as never made, so that the next start finds nothing to tell.
    RecordFileWriter writer;
    std::string record;
    if (!removed.empty() && !plan->damaged && writer.Continue(path))
        for (const std::string& name : removed) {
            ScratchRecord(record, ScratchName{ScratchName::NeverMade, name, {}});
            writer.Append(record);
        }
    return removed;
}

struct RunJournal::State {
    RecordFileWriter writer;
    std::string record;
    PlanHeader header;
    RunOrder order{-1, false};
    // The plan of the run before, set aside until this run has changed a file.
    std::string previous;
    bool changedAFile = false;
    MadeFileObserver previousObserver;
    // The entry being copied, and whether its copy replaces a file.
    uint32_t copying = 0;
    std::string copyName;
    bool replacing = false;
    bool copyNoted = false;
    ScratchNotes scratch;
    // The run's folder, open, and as the file operations name it: nothing when
    // it is where the process stands, so that the system walks one name, not
    // the whole path, for each of a million files.
    UniqueFd folder;
    std::string operationFolder;

    // Appends the record at hand; the first that can't be written is the
    // moment the plan stops telling the whole run.
    void Note()
    {
        if (!writer.Append(record) && notesLostError == 0) {
            KeepErrno keep;
            notesLostError = writer.Error() ? writer.Error() : EIO;
        }
    }
    int notesLostError = 0;
    int planError = 0;

    std::string Path(const std::string& name) const
    {
        return operationFolder.empty() ? name : PathInFolder(operationFolder, name);
    }
};

RunJournal::RunJournal(const PlanHeader& header, const RunOrder& order,
                       const std::function<std::string_view(int32_t)>& entryAt)
    : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.header = header;
    if (s.header.folder.empty()) {
        char* cwd = getcwd(nullptr, 0);
        s.header.folder = cwd ? cwd : ".";
        free(cwd);
    }
    const std::optional<FolderId> here = FolderIdOf(".");
    s.operationFolder = here && here == FolderIdOf(s.header.folder) ? std::string() : s.header.folder;
    s.folder.reset(open(s.header.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    s.order = order;
    const std::string path = LastRunPlanPath();
    // Another window's run is going: its plan, and what it makes for a
    // moment, are its own until it ends.
    if (RecordFileHeld(path)) {
        s.planError = EBUSY;
        return;
    }
    if (const std::optional<RunPlan> previous = ReadLastRunPlan(false)) {
        RemoveRunDebris(*previous);
        s.previous = path + ".previous";
        if (!RenameRecordFile(path, NameOf(s.previous)))
            s.previous.clear();
    }

    if (s.writer.Begin(path)) {
        // Where the state's volume takes no locks, the run goes on unheld.
        HoldRecordFile(s.writer);
        const std::optional<ListedFileNumbers> numbers =
            header.copying ? std::nullopt : std::make_optional<ListedFileNumbers>(s.folder.get(), s.header.folder);
        PlanHeaderRecord(s.record, s.header);
        s.writer.Add(s.record);
        struct timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        OwnerRecord(s.record, RunOwner(), int64_t(now.tv_sec) * 1000000000 + now.tv_nsec);
        s.writer.Add(s.record);
        for (int32_t i = order.First(); i != order.End(); i += order.Step()) {
            const std::string_view entry = entryAt(i);
            const std::string oldName(entry);
            const std::optional<std::string> newName = NewName(header.naming, i, header.lastIndex, oldName);
            std::optional<FileStamp> source;
            if (numbers)
                source = numbers->Of(oldName);
            PlannedEntryRecord(s.record, i, entry, newName.value_or(std::string()), source);
            s.writer.Add(s.record);
        }
    }
    // Without a plan of its own, the run leaves none of an older run to be
    // undone in its place.
    if (!s.writer.Commit()) {
        s.planError = s.writer.Error() ? s.writer.Error() : EIO;
        RemoveRecordFile(path);
        return;
    }
    s.previousObserver = SetMadeFileObserver([this](MadeFile kind, const std::string& name, const struct stat* made) {
        State& s = *state_;
        if (kind == MadeFile::Copy) {
            // A rename across file systems copies too; its file keeps no inode to know it by.
            if (!s.header.copying)
                return;
            CopyMadeRecord(s.record, s.copying, s.copyName, StampFrom(*made), s.replacing, false);
            s.copyNoted = true;
        } else {
            s.scratch.Noted(s.record, name, made);
        }
        s.Note();
    });
}

RunJournal::~RunJournal()
{
    State& s = *state_;
    if (s.writer.Committed())
        SetMadeFileObserver(std::move(s.previousObserver));
    if (s.previous.empty())
        return;
    const std::string path = LastRunPlanPath();
    if (s.changedAFile || !RenameRecordFile(s.previous, NameOf(path)))
        RemoveRecordFile(s.previous);
}

bool RunJournal::Planned() const
{
    return state_->writer.Committed();
}

int RunJournal::PlanError() const
{
    return state_->planError;
}

int RunJournal::NotesLostError() const
{
    return state_->notesLostError;
}

uint32_t RunJournal::Position(int32_t index) const
{
    return state_->order.Position(index);
}

bool RunJournal::Carry(int32_t index, const std::string& entry, const std::string& newName, bool failIfExists)
{
    const bool done = CarryOut(index, entry, newName, failIfExists);
    State& s = *state_;
    s.changedAFile = s.changedAFile || done;
    s.scratch.StepEnded(s.record, [&] { s.Note(); }, done);
    return done;
}

bool RunJournal::CarryOut(int32_t index, const std::string& entry, const std::string& newName, bool failIfExists)
{
    State& s = *state_;
    if (!s.header.copying) {
        // Noted before the file moves, so that a kill cannot hide where it went.
        if (s.writer.Committed()) {
            const std::optional<std::string> planned = NewName(s.header.naming, index, s.header.lastIndex, entry);
            if (planned != newName) {
                RenamedAsRecord(s.record, Position(index), newName);
                s.Note();
            }
        }
        return MoveFileA(s.Path(entry), s.Path(newName));
    }
    // The copy is noted as it is made, before it gets its name (see the observer).
    s.copying = Position(index);
    const std::string to = s.Path(newName);
    s.copyName = newName;
    s.replacing = !failIfExists && StampOf(to).has_value();
    s.copyNoted = false;
    if (CopyFileA(s.Path(entry), to, failIfExists)) {
        const std::optional<FileStamp> named = StampOf(to);
        if (s.copyNoted && named && s.writer.Committed()) {
            CopyMadeRecord(s.record, s.copying, newName, *named, s.replacing, true);
            s.Note();
        }
        return true;
    }
    if (s.copyNoted && s.writer.Committed()) {
        KeepErrno keep;
        CopyNotMadeRecord(s.record, s.copying);
        s.Note();
    }
    return false;
}

struct UndoNotes::State {
    RecordFileWriter writer;
    std::string record;
    ScratchNotes scratch;
    MadeFileObserver previousObserver;

    void Note()
    {
        if (writer.Committed())
            writer.Append(record);
    }
};

UndoNotes::UndoNotes(const std::string& planPath) : state_(std::make_unique<State>())
{
    State& s = *state_;
    if (!planPath.empty())
        s.writer.Continue(planPath);
    s.previousObserver = SetMadeFileObserver([this](MadeFile kind, const std::string& name, const struct stat* made) {
        State& s = *state_;
        if (kind != MadeFile::Copy) {
            s.scratch.Noted(s.record, name, made);
            s.Note();
        }
        if (s.previousObserver)
            s.previousObserver(kind, name, made);
    });
}

UndoNotes::~UndoNotes()
{
    SetMadeFileObserver(std::move(state_->previousObserver));
}

void UndoNotes::StepEnded(bool landed)
{
    State& s = *state_;
    s.scratch.StepEnded(s.record, [&] { s.Note(); }, landed);
}
