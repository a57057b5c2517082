#include "ren/job_folder.h"

#include "engine/posix_util.h"
#include "platform/filecontrols.h"
#include "ren/open_files.h"
#include "ren/ren.h"

namespace {

// Counts only while the list holds entries: the list is emptied in several
// ways ("Убрать из списка", "Чистить список" after a run), and none of them
// has to remember to forget the folder.
std::optional<std::string> ListFolder;

bool SameFolder(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const std::optional<FolderId> idA = FolderIdOf(a);
    return idA && idA == FolderIdOf(b);
}

}  // namespace

std::optional<std::string> JobListFolder()
{
    if (Form1->List1->Count() == 0)
        return std::nullopt;
    return ListFolder;
}

bool JobListTakesFrom(const std::string& folder)
{
    if (Form1->List1->Count() == 0) {
        ListFolder = folder;
        return true;
    }
    return ListFolder && SameFolder(*ListFolder, folder);
}

std::string InJobListFolder(const std::string& name)
{
    const std::optional<std::string> folder = JobListFolder();
    if (!folder || name.starts_with('/'))
        return name;
    return PathIn(*folder, name);
}

void AddPickedFiles(const TFileListBox& files)
{
    if (files.SelCount() == 0)
        return;
    if (JobListTakesFrom(files.Directory())) {
        Form1->List1->AddSelectedOf(files);
        return;
    }
    std::vector<std::string> refused;
    for (int i = 0; i < files.Count(); ++i)
        if (files.Selected(i))
            refused.push_back(PathIn(files.Directory(), files.Item(i)));
    RefuseFilesOfOtherFolder(refused);
}

void ForgetJobListFolder()
{
    ListFolder.reset();
}
