#include "renaming/run_plan.h"
#include "renaming/wording.h"

#include <algorithm>

namespace {

// The first record names the format, so that a file of another making, or of
// a later version, is never taken for a plan.
constexpr std::string_view kMagic = "moraven run plan 1";

enum Tag : char {
    kHeader = 'H',
    kOwner = 'O',
    kEntry = 'E',
    kRenamedAs = 'N',
    kCopyMade = 'C',
    kCopyNotMade = 'X',
    kScratch = 'S'
};

// Room for every note a step can add to its entry (a new name, a copy noted
// twice, the names made for a moment, by the run and by undos killed and
// started again) and for the names themselves.
constexpr uint64_t kMostBytesPerEntry = 64 * 1024;
constexpr uint64_t kMostHeaderBytes = 2 * kMostPlanRecordBytes;

void PutU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char(v >> (8 * i)));
}

void PutBytes(std::string& out, std::string_view bytes)
{
    PutU64(out, bytes.size());
    out.append(bytes);
}

void PutStamp(std::string& out, const FileStamp& s)
{
    PutU64(out, s.device);
    PutU64(out, s.inode);
    PutU64(out, uint64_t(s.size));
    PutU64(out, uint64_t(s.mtimeNs));
}

// Reads fields back in the order they were put; any shortfall marks it failed.
class Fields {
public:
    explicit Fields(std::string_view record) : rest_(record) {}
    bool ok() const { return ok_; }
    bool Done() const { return ok_ && rest_.empty(); }

    uint64_t U64()
    {
        if (rest_.size() < 8) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(uint8_t(rest_[size_t(i)])) << (8 * i);
        rest_.remove_prefix(8);
        return v;
    }
    char Char()
    {
        if (rest_.empty()) {
            ok_ = false;
            return 0;
        }
        const char c = rest_[0];
        rest_.remove_prefix(1);
        return c;
    }
    std::string Bytes()
    {
        const uint64_t n = U64();
        if (!ok_ || rest_.size() < n) {
            ok_ = false;
            return {};
        }
        std::string bytes(rest_.substr(0, size_t(n)));
        rest_.remove_prefix(size_t(n));
        return bytes;
    }
    FileStamp Stamp()
    {
        FileStamp s;
        s.device = U64();
        s.inode = U64();
        s.size = int64_t(U64());
        s.mtimeNs = int64_t(U64());
        return s;
    }

private:
    std::string_view rest_;
    bool ok_ = true;
};

// A few names show what happened; a box of thousands helps nobody.
constexpr size_t kNamesShown = 5;

std::string FewNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        text += (i ? ", " : "") + names[i];
    if (names.size() > kNamesShown)
        text += Filled(Tr("Undo", " и ещё %1"), {std::to_string(names.size() - kNamesShown)});
    return text;
}

}  // namespace

void PlanHeaderRecord(std::string& out, const PlanHeader& header)
{
    out.assign(1, kHeader);
    PutBytes(out, kMagic);
    PutBytes(out, header.folder);
    out.push_back(header.copying ? 1 : 0);
    PutBytes(out, header.naming.pattern);
    PutU64(out, uint64_t(int64_t(header.naming.firstNumber)));
    out.push_back(header.naming.reverse ? 1 : 0);
    out.push_back(header.naming.keepExtension ? 1 : 0);
    PutU64(out, uint64_t(int64_t(header.lastIndex)));
}

void PlannedEntryRecord(std::string& out, int32_t index, std::string_view oldName, std::string_view newName,
                        const std::optional<FileStamp>& source)
{
    out.assign(1, kEntry);
    PutU64(out, uint64_t(int64_t(index)));
    PutBytes(out, oldName);
    PutBytes(out, newName);
    out.push_back(source ? 1 : 0);
    PutStamp(out, source.value_or(FileStamp{}));
}

void RenamedAsRecord(std::string& out, uint32_t position, std::string_view newName)
{
    out.assign(1, kRenamedAs);
    PutU64(out, position);
    PutBytes(out, newName);
}

void CopyMadeRecord(std::string& out, uint32_t position, std::string_view newName, const FileStamp& made,
                    bool replaced, bool named)
{
    out.assign(1, kCopyMade);
    PutU64(out, position);
    PutBytes(out, newName);
    PutStamp(out, made);
    out.push_back(replaced ? 1 : 0);
    out.push_back(named ? 1 : 0);
}

void CopyNotMadeRecord(std::string& out, uint32_t position)
{
    out.assign(1, kCopyNotMade);
    PutU64(out, position);
}

void ScratchRecord(std::string& out, const ScratchName& scratch)
{
    out.assign(1, kScratch);
    out.push_back(scratch.state);
    PutBytes(out, scratch.name);
    PutStamp(out, scratch.stamp);
}

void OwnerRecord(std::string& out, std::string_view owner, int64_t startedNs)
{
    out.assign(1, kOwner);
    PutBytes(out, owner);
    PutU64(out, uint64_t(startedNs));
}

bool IsNameInFolder(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

uint64_t MostPlanBytes(int64_t entries)
{
    return kMostHeaderBytes + uint64_t(std::max<int64_t>(entries, 0)) * kMostBytesPerEntry;
}

bool PlanReader::Damaged()
{
    plan_.damaged = true;
    broken_ = true;
    return false;
}

void PlanReader::Overlong()
{
    if (headerSeen_)
        Damaged();
    else
        broken_ = true;
}

std::string PlanReader::ScratchNameIn(std::string name) const
{
    // Older plans noted the path the file operations were given: the name
    // with the run's folder, or "./", before it.
    for (const std::string& prefix : {plan_.header.folder + "/", std::string("./")})
        if (name.starts_with(prefix)) {
            name.erase(0, prefix.size());
            break;
        }
    return IsNameInFolder(name) ? name : std::string();
}

bool PlanReader::Add(std::string_view record)
{
    if (broken_)
        return false;
    if (record.empty())
        return headerSeen_ ? Damaged() : (broken_ = true, false);
    bytes_ += record.size() + 4;
    if (headerSeen_ && bytes_ > MostPlanBytes(plan_.entriesExpected))
        return Damaged();
    const char tag = record[0];
    Fields f(record.substr(1));
    if (!headerSeen_) {
        PlanHeader& h = plan_.header;
        const bool ours = tag == kHeader && f.Bytes() == kMagic;
        h.folder = f.Bytes();
        h.copying = f.Char() != 0;
        h.naming.pattern = f.Bytes();
        h.naming.firstNumber = int32_t(int64_t(f.U64()));
        h.naming.reverse = f.Char() != 0;
        h.naming.keepExtension = f.Char() != 0;
        h.lastIndex = int32_t(int64_t(f.U64()));
        // The run's folder is where every name of the plan lives: a path
        // from the root, nothing less.
        headerSeen_ = ours && f.Done() && h.folder.starts_with('/') && h.lastIndex >= -1;
        broken_ = !headerSeen_;
        plan_.entriesExpected = int64_t(h.lastIndex) + 1;
        return headerSeen_;
    }
    // Entries come before any note; the notes tell of entries already read.
    const bool entriesRead = entriesSeen_ == plan_.entriesExpected;
    if (tag == kEntry ? entriesRead : tag != kOwner && !entriesRead)
        return Damaged();
    std::vector<PlannedEntry>& entries = plan_.entries;
    const auto noteAt = [&](uint64_t position) -> PlannedEntry* {
        return entriesToo_ && position < entries.size() ? &entries[size_t(position)] : nullptr;
    };
    switch (tag) {
    case kOwner:
        plan_.owner = f.Bytes();
        plan_.startedNs = int64_t(f.U64());
        return f.Done() || Damaged();
    case kEntry: {
        PlannedEntry e;
        e.index = int32_t(int64_t(f.U64()));
        e.oldName = f.Bytes();
        e.newName = f.Bytes();
        e.sourceKnown = f.Char() != 0;
        e.source = f.Stamp();
        if (!f.Done() || e.index < 0 || e.index > plan_.header.lastIndex)
            return Damaged();
        ++entriesSeen_;
        if (entriesToo_)
            entries.push_back(std::move(e));
        return true;
    }
    case kRenamedAs: {
        const uint64_t position = f.U64();
        std::string name = f.Bytes();
        if (!f.Done() || position >= uint64_t(entriesSeen_))
            return Damaged();
        if (PlannedEntry* e = noteAt(position))
            e->newName = std::move(name);
        return true;
    }
    case kCopyMade: {
        const uint64_t position = f.U64();
        std::string name = f.Bytes();
        const FileStamp made = f.Stamp();
        const bool replaced = f.Char() != 0;
        const bool named = f.Char() != 0;
        if (!f.Done() || position >= uint64_t(entriesSeen_))
            return Damaged();
        if (PlannedEntry* e = noteAt(position)) {
            e->newName = std::move(name);
            e->made = made;
            e->replaced = replaced;
            e->madeNamed = named;
        }
        return true;
    }
    case kCopyNotMade: {
        const uint64_t position = f.U64();
        if (!f.Done() || position >= uint64_t(entriesSeen_))
            return Damaged();
        if (PlannedEntry* e = noteAt(position))
            e->made.reset();
        return true;
    }
    case kScratch: {
        ScratchName s;
        s.state = ScratchName::State(f.Char());
        s.name = ScratchNameIn(f.Bytes());
        s.stamp = f.Stamp();
        if (!f.Done() || s.name.empty() || s.state < ScratchName::Making || s.state > ScratchName::NeverMade)
            return Damaged();
        // A later note of a name takes the place of an earlier one.
        std::vector<ScratchName>& scratch = plan_.scratch;
        const auto same = std::find_if(scratch.rbegin(), scratch.rend(),
                                       [&](const ScratchName& earlier) { return earlier.name == s.name; });
        if (same != scratch.rend())
            *same = std::move(s);
        else
            scratch.push_back(std::move(s));
        return true;
    }
    default:
        return Damaged();
    }
}

std::optional<RunPlan> PlanReader::Take()
{
    if (!headerSeen_)
        return std::nullopt;
    // Records cut at the end are notes a kill cut short; entries cut short
    // are a plan that never was whole.
    if (entriesSeen_ != plan_.entriesExpected)
        plan_.damaged = true;
    return std::move(plan_);
}

UndoStep DecideUndo(const PlannedEntry& entry, bool copying, const std::optional<FileStamp>& atNewName,
                    const std::optional<FileStamp>& atOldName, bool numbersLast)
{
    if (entry.newName.empty())
        return UndoStep::NotDone;
    if (!IsNameInFolder(entry.newName) || !IsNameInFolder(entry.oldName))
        return UndoStep::Outside;
    if (copying) {
        // No note of a copy, or a name that holds nothing: the run never made
        // it (or was killed just before it got its name), or it is gone since.
        if (!entry.made || !atNewName)
            return UndoStep::NotDone;
        // A copy the kill caught as it got its name was noted without the
        // time it got then: its identity and size are all there is to know it
        // by. Where numbers don't last, either of its number and its time
        // (a copy has its source's) proves it together with its size, as
        // for a renamed file.
        const FileStamp& made = *entry.made;
        const bool sameSize = atNewName->size == made.size;
        const bool unchanged = !numbersLast ? sameSize && (atNewName->SameFile(made) || atNewName->mtimeNs == made.mtimeNs)
                               : entry.madeNamed ? atNewName->Unchanged(made)
                                                 : atNewName->SameFile(made) && sameSize;
        if (!unchanged)
            return UndoStep::Changed;
        return entry.replaced ? UndoStep::CannotRestore : UndoStep::RemoveCopy;
    }
    if (!entry.sourceKnown)
        return UndoStep::NotDone;
    // Where numbers don't last, a number met again may be another file's,
    // and a file met again may have a new number: either of its number and
    // its time proves it only together with its size.
    const auto isSource = [&](const FileStamp& stamp) {
        if (numbersLast)
            return stamp.SameFile(entry.source);
        return stamp.size == entry.source.size &&
               (stamp.SameFile(entry.source) || stamp.mtimeNs == entry.source.mtimeNs);
    };
    // Its old name holds it: the rename never happened. Frames alike in
    // size and time (FAT keeps time to two seconds) can each look like the
    // source; the old name is asked first, and going back never replaces a
    // file, so a look-alike takes no one's name.
    if (atOldName && isSource(*atOldName))
        return UndoStep::NotDone;
    if (atNewName && isSource(*atNewName))
        return UndoStep::GoBack;
    // Nothing under the new name and a file under the old: the rename never
    // happened, even where the old name's file no longer shows the number it had.
    if (!atNewName && atOldName)
        return UndoStep::NotDone;
    return UndoStep::Changed;
}

std::string UndoSummary(const UndoTally& t)
{
    // Appended piece by piece: GCC 12 at -O3 takes "\n" + a temporary string
    // for an overlapping copy (-Wrestrict), and the shipped build fails on it.
    std::string text;
    const auto line = [&](const std::string& piece) {
        if (!text.empty())
            text.append("\n");
        text.append(piece);
    };
    if (t.damaged) {
        line(Filled(Tr("Undo", "План последнего запуска повреждён: в нём можно прочесть записей о файлах: %1 из %2."),
                    {std::to_string(t.entriesRead), std::to_string(t.entriesExpected)}));
    }
    const std::string count = std::to_string(t.wentBack);
    line(t.copying ? Filled(Tr("Undo", "Убрано копий: %1."), {count})
                   : Filled(Tr("Undo", "Вернулись к прежним именам: %1."), {count}));
    if (!t.left.empty())
        line(Filled(Tr("Undo", "Оставлены как есть (с тех пор изменились): %1: %2."),
                    {std::to_string(t.left.size()), FewNames(t.left)}));
    if (!t.lost.empty())
        line(Filled(Tr("Undo", "Файлы, которые заменили копии, вернуть нельзя: %1: %2."),
                    {std::to_string(t.lost.size()), FewNames(t.lost)}));
    if (!t.outside.empty())
        line(Filled(Tr("Undo", "Не тронуты имена, которые ведут из папки запуска: %1: %2."),
                    {std::to_string(t.outside.size()), FewNames(t.outside)}));
    const int64_t unread = std::max<int64_t>(t.entriesExpected - t.entriesRead, 0);
    if (t.damaged && unread == 0 && !t.keptAs.empty())
        line(Filled(Tr("Undo", "План сохранён как «%1»."), {t.keptAs}));
    if (t.damaged && unread > 0) {
        const std::string rest = std::to_string(unread);
        line(t.keptAs.empty()
                 ? Filled(Tr("Undo", "Остальные файлы запуска (%1) по этому плану вернуть нельзя."), {rest})
                 : Filled(Tr("Undo", "Остальные файлы запуска (%1) по этому плану вернуть нельзя; план сохранён как «%2»."),
                          {rest, t.keptAs}));
    }
    if (t.listAfter != t.listBefore || t.wentBack > 0)
        line(t.copying ? Filled(Tr("Undo", "В списке заданий теперь файлы, чьи копии убраны: %1 (было записей: %2)."),
                                {std::to_string(t.listAfter), std::to_string(t.listBefore)})
                       : Filled(Tr("Undo", "В списке заданий теперь вернувшиеся файлы: %1 (было записей: %2)."),
                                {std::to_string(t.listAfter), std::to_string(t.listBefore)}));
    return text;
}

std::string KilledRunClearedText(const std::string& folder, const std::vector<std::string>& removed)
{
    return Filled(Tr("Undo", "Прошлый запуск в папке «%1» был прерван. Убраны файлы, которые он успел создать "
                             "лишь на время: %2: %3. Остальные файлы целы; отменить запуск можно, как обычно."),
                  {folder, std::to_string(removed.size()), FewNames(removed)});
}
