// The last run's plan as a crash, a full disk or another program may leave
// it: cut at any byte, or with records changed. Reading never crashes; a plan
// cut short reads as the plan up to the cut or not at all, never as entries
// the whole file does not have; what undo decides for an entry comes from
// the plan's own names; and no name undo or the clearing of a killed run's
// leftovers would act on leads out of the plan's folder.
//
// The input is the file's bytes: records framed by a 4-byte little-endian
// length, a record cut short at the end ending the file, as the program
// reads it. Its first byte also says where to cut it for the second reading.
#include "renaming/run_plan.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Expect(bool holds)
{
    if (!holds)
        std::abort();
}

std::optional<RunPlan> Read(std::string_view file)
{
    PlanReader reader;
    while (file.size() >= 4) {
        const auto byte = [&](size_t i) { return uint32_t(uint8_t(file[i])); };
        const uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        if (file.size() - 4 < length)
            break;
        reader.Add(file.substr(4, length));
        file.remove_prefix(4 + size_t(length));
    }
    return reader.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::optional<RunPlan> whole = Read(file);
    const size_t cut = size == 0 ? 0 : size_t(data[0]) * size / 256;
    const std::optional<RunPlan> cutShort = Read(file.substr(0, cut));

    if (cutShort && whole) {
        Expect(cutShort->entries.size() <= whole->entries.size());
        for (size_t i = 0; i < cutShort->entries.size(); ++i) {
            Expect(cutShort->entries[i].index == whole->entries[i].index);
            Expect(cutShort->entries[i].oldName == whole->entries[i].oldName);
        }
    }
    for (const std::optional<RunPlan>* plan : {&whole, &cutShort}) {
        if (!*plan)
            continue;
        Expect((*plan)->header.folder.starts_with('/'));
        Expect(int64_t((*plan)->entries.size()) <= (*plan)->entriesExpected);
        for (const ScratchName& scratch : (*plan)->scratch)
            Expect(IsNameInFolder(scratch.name));
        for (const PlannedEntry& entry : (*plan)->entries) {
            // Whatever the names hold now, undo acts on these two names only.
            const FileStamp other{entry.source.device, entry.source.inode + 1, 0, 0};
            for (const auto& atNew : {std::optional<FileStamp>(), std::optional<FileStamp>(entry.source),
                                      std::optional<FileStamp>(other), entry.made})
                for (const auto& atOld : {std::optional<FileStamp>(), std::optional<FileStamp>(other)}) {
                    const bool copying = (*plan)->header.copying;
                    const UndoStep step = DecideUndo(entry, copying, atNew, atOld, size % 2 == 0);
                    // Whatever undo acts on is a name in the folder.
                    if (step == UndoStep::GoBack || step == UndoStep::RemoveCopy || step == UndoStep::Changed ||
                        step == UndoStep::CannotRestore)
                        Expect(IsNameInFolder(entry.newName) && IsNameInFolder(entry.oldName));
                    // A file goes back only while its new name holds the very
                    // file the plan says it renamed, and a copy goes only
                    // while it is the copy the plan says it made.
                    if (step == UndoStep::GoBack)
                        Expect(!copying && entry.sourceKnown && !entry.newName.empty() && atNew &&
                               (atNew->SameFile(entry.source) ||
                                (size % 2 != 0 && atNew->size == entry.source.size &&
                                 atNew->mtimeNs == entry.source.mtimeNs)));
                    if (step == UndoStep::RemoveCopy)
                        Expect(copying && entry.made && !entry.newName.empty() && atNew &&
                               atNew->size == entry.made->size &&
                               (atNew->SameFile(*entry.made) || (size % 2 != 0 && atNew->mtimeNs == entry.made->mtimeNs)));
                }
        }
    }
    return 0;
}
