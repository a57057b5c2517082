#include "ren/open_files.h"

#include "Unit2/Unit2.h"
#include "platform/application.h"
#include "engine/errors.h"
#include "engine/posix_util.h"
#include "run/job_owner.h"
#include "ren/ren.h"
#include "renaming/wording.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unordered_set>

namespace {

enum class Verdict { Added, Missing, AFolder, AnotherFolder, NotAFile, OtherFolder, FolderNotOpened, OtherMachine };

std::string Reason(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Missing:
        return Tr("Open files", "нет такого файла");
    case Verdict::AFolder:
        return Tr("Open files", "это папка: её файлы выбираются в окне «Выбрать файло»");
    case Verdict::AnotherFolder:
        return Tr("Open files", "окно выбора открывает одну папку за раз");
    case Verdict::NotAFile:
        return Tr("Open files", "не обычный файл");
    case Verdict::OtherFolder:
        return Tr("Open files", "в другой папке");
    case Verdict::FolderNotOpened:
        return Tr("Open files", "папка не открывается");
    case Verdict::OtherMachine:
        return Tr("Open files", "не на этом компьютере");
    case Verdict::Added:
        break;
    }
    return "";
}

// A box of ten thousand lines helps nobody; the first ones show what went wrong.
constexpr size_t kListedRefusals = 20;

// Files dropped together nearly always share one folder: look each folder up once.
class FolderIds {
public:
    std::optional<FolderId> Of(const std::string& path)
    {
        std::string folder = FolderOf(path);
        if (folder != lastFolder_) {
            lastId_ = FolderIdOf(folder);
            lastFolder_ = std::move(folder);
        }
        return lastId_;
    }

private:
    std::string lastFolder_;
    std::optional<FolderId> lastId_;
};

// Step 1: the picker goes to the folder of the first file while the job list
// is empty. Returns false when that folder can't be opened; the picker then
// stays where it was.
bool MovePickerTo(const std::string& folder)
{
    const std::unique_ptr<char, decltype(&free)> real(realpath(folder.c_str(), nullptr), &free);
    if (!real)
        return false;
    try {
        Form2->OpenFolder(real.get());
    } catch (const EInOutError&) {
        return false;
    }
    return true;
}

// listFolder: the folder the job list takes its files from, named when files
// of another folder were refused.
std::string RefusalText(const std::string& heading, const std::vector<std::string>& paths,
                        const std::vector<Verdict>& verdicts, const std::vector<std::string>& elsewhere,
                        const std::string& listFolder)
{
    // Appended piece by piece: GCC 12 at -O3 takes "\n" + name + ... +
    // a temporary string for an overlapping copy (-Wrestrict), and the shipped
    // build fails on it.
    std::string text = heading;
    size_t refused = 0;
    const auto list = [&](const std::string& name, Verdict verdict) {
        if (++refused <= kListedRefusals)
            text.append("\n").append(name).append(" — ").append(Reason(verdict));
    };
    for (size_t i = 0; i < paths.size(); ++i)
        if (verdicts[i] != Verdict::Added)
            list(paths[i], verdicts[i]);
    for (const std::string& location : elsewhere)
        list(location, Verdict::OtherMachine);
    if (refused > kListedRefusals)
        text.append("\n").append(Filled(Tr("Open files", "… и ещё %1"), {std::to_string(refused - kListedRefusals)}));
    // The way out of "в другой папке": the list holds one folder's files.
    if (!listFolder.empty() && std::find(verdicts.begin(), verdicts.end(), Verdict::OtherFolder) != verdicts.end())
        text.append("\n\n").append(Filled(Tr("Open files", "В списке файлы одной папки, сейчас это «%1». Чтобы "
                                                              "собрать список из другой, сначала уберите из него все "
                                                              "файлы («Выбрать все», затем «Убрать из списка»)."),
                                            {listFolder}));
    return text;
}

void ShowRefusals(const std::vector<std::string>& paths, const std::vector<Verdict>& verdicts,
                  const std::vector<std::string>& elsewhere, const std::string& listFolder)
{
    Application->MessageBox(
        RefusalText(Tr("Open files", "Не добавлены в список:"), paths, verdicts, elsewhere, listFolder),
        Application->Title(), MB_OK);
}

bool IsFolder(const struct stat& st)
{
    return S_ISDIR(st.st_mode);
}

// Where the job list takes its files from: its own folder, or the picker's
// while it is empty.
std::string ListFolderPath()
{
    const std::shared_ptr<const JobFolder> held = TheJob().Folder();
    return held ? held->Path().value_or(held->OpenedAs()) : Form2->Folder();
}

}  // namespace

void AddFilesFromOutside(const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere)
{
    // Folders are looked up before the picker moves: a relative name means the
    // folder it named when it was given.
    std::vector<Verdict> verdicts(paths.size(), Verdict::Added);
    std::vector<std::optional<FolderId>> folders(paths.size());
    FolderIds ids;
    std::optional<size_t> first;
    for (size_t i = 0; i < paths.size(); ++i) {
        struct stat st;
        if (stat(paths[i].c_str(), &st) != 0) {
            verdicts[i] = Verdict::Missing;
        } else if (S_ISDIR(st.st_mode)) {
            verdicts[i] = Verdict::AFolder;
        } else if (!S_ISREG(st.st_mode)) {
            verdicts[i] = Verdict::NotAFile;
        } else {
            folders[i] = ids.Of(paths[i]);
            if (!first)
                first = i;
        }
    }

    // An empty job list takes the folder the picker has just moved to; one
    // that holds entries keeps its own, wherever the picker is.
    std::optional<FolderId> unopened;
    if (first && TheJob().Entries().Count() == 0 && !MovePickerTo(FolderOf(paths[*first])))
        unopened = folders[*first];
    const std::shared_ptr<const JobFolder> held = TheJob().Folder();
    const std::string folder = ListFolderPath();
    const std::optional<FolderId> listFolder = held ? held->Id() : FolderIdOf(folder);

    std::vector<std::string> names;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (verdicts[i] != Verdict::Added)
            continue;
        if (folders[i] && folders[i] == listFolder)
            names.push_back(NameOf(paths[i]));
        else
            verdicts[i] = folders[i] && folders[i] == unopened ? Verdict::FolderNotOpened : Verdict::OtherFolder;
    }
    const bool allAdded = names.size() == paths.size() && elsewhere.empty();
    TheJob().Add(folder, names);

    if (!allAdded)
        ShowRefusals(paths, verdicts, elsewhere, folder);
}

void RefuseFilesOfOtherFolder(const std::vector<std::string>& paths)
{
    ShowRefusals(paths, std::vector<Verdict>(paths.size(), Verdict::OtherFolder), {}, ListFolderPath());
}

void ShowInPicker(const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere)
{
    std::vector<Verdict> verdicts(paths.size(), Verdict::Added);
    std::vector<struct stat> found(paths.size());
    // The first folder dropped wins; without one, the first file's folder.
    std::optional<size_t> folderAt, fileAt;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (stat(paths[i].c_str(), &found[i]) != 0)
            verdicts[i] = Verdict::Missing;
        else if (IsFolder(found[i]))
            folderAt = folderAt.value_or(i);
        else if (!S_ISREG(found[i].st_mode))
            verdicts[i] = Verdict::NotAFile;
        else
            fileAt = fileAt.value_or(i);
    }
    std::optional<std::string> opened;
    if (folderAt || fileAt) {
        const std::string folder = folderAt ? paths[*folderAt] : FolderOf(paths[*fileAt]);
        if (MovePickerTo(folder))
            opened = Form2->Folder();
    }
    const std::optional<FolderId> openedId = opened ? FolderIdOf(*opened) : std::nullopt;

    // The files of the opened folder are selected, in one pass over its list.
    std::unordered_set<std::string> selected;
    FolderIds ids;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (verdicts[i] != Verdict::Added)
            continue;
        if (IsFolder(found[i])) {
            if (i != folderAt)
                verdicts[i] = Verdict::AnotherFolder;
            else if (!opened)
                verdicts[i] = Verdict::FolderNotOpened;
        } else if (!opened) {
            verdicts[i] = Verdict::FolderNotOpened;
        } else if (ids.Of(paths[i]) != openedId) {
            verdicts[i] = Verdict::OtherFolder;
        } else {
            selected.insert(NameOf(paths[i]));
        }
    }
    if (!selected.empty()) {
        TFileListBox* files = Form2->File1;
        files->ClearSelection();
        int first = -1;
        for (int i = 0; i < files->Count(); ++i)
            if (selected.count(std::string(files->ItemView(i)))) {
                files->SetSelected(i, true);
                first = first < 0 ? i : first;
            }
        if (first >= 0)
            files->SetItemIndex(first);
    }
    const bool allShown = std::count(verdicts.begin(), verdicts.end(), Verdict::Added) == ptrdiff_t(paths.size());
    if (!allShown || !elsewhere.empty())
        Application->MessageBox(
            RefusalText(Tr("Open files", "Не показаны в окне выбора файлов:"), paths, verdicts, elsewhere, {}),
            Application->Title(), MB_OK);
}
