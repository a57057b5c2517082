#include "ren/job_list.h"

#include "Unit2/Unit2.h"
#include "engine/numbers.h"
#include "engine/posix_util.h"
#include "platform/accessibility.h"
#include "platform/filecontrols.h"
#include "ren/open_files.h"
#include "ren/ren.h"
#include "renaming/wording.h"

namespace {

// Counts only while the list holds entries: the list is emptied in several
// ways ("Убрать из списка", "Чистить список" after a run), and none of them
// has to remember to forget the folder.
std::shared_ptr<const JobFolder> ListFolder;

// The folder the names about to join belong to, when the list takes them.
bool TakesFrom(const std::string& folder)
{
    if (Form1->List1->Count() == 0) {
        ListFolder = JobFolder::Open(folder);
        return ListFolder != nullptr;
    }
    return ListFolder && ListFolder->Is(folder);
}

}  // namespace

std::shared_ptr<const JobFolder> JobListFolder()
{
    if (Form1->List1->Count() == 0)
        return nullptr;
    return ListFolder;
}

bool AddToJobList(const std::string& folder, std::vector<std::string> names)
{
    if (names.empty())
        return true;
    if (!TakesFrom(folder))
        return false;
    Form1->List1->AddItems(std::move(names));
    return true;
}

void SetJobList(std::shared_ptr<const JobFolder> folder, const std::vector<std::string>& names)
{
    ListFolder = std::move(folder);
    Form1->List1->Assign(names);
}

void AddPickedFiles(const TFileListBox& files)
{
    if (files.SelCount() == 0)
        return;
    if (TakesFrom(files.Directory())) {
        const int added = files.SelCount();
        Form1->List1->AddSelectedOf(files);
        // The list is in the other window: a listener hears what changed there.
        Announce(Form2, QString::fromStdString(
                            Filled(Tr("Picker", "Добавлено в список: %1"), {std::to_string(added)})));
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

Job ReadJob()
{
    const TForm1& f = *Form1;
    Job job;
    job.folder = JobListFolder();
    const TListBox* list = f.List1;
    job.entries = JobEntries(list->Count(), [list](int32_t i) { return list->ItemView(i); });
    job.firstNumberText = f.Edit2->Text();
    job.naming = NamingFrom(f.Edit1->Text(), job.firstNumberText, f.c1->Checked(), f.c2->Checked());
    job.shape = {f.c3->Checked(), f.c6->Checked()};
    job.mayReplace = f.c4->Checked();
    return job;
}

void FollowEdits(Job& job)
{
    job.firstNumberText = Form1->Edit2->Text();
    job.naming.pattern = Form1->Edit1->Text();
    job.naming.firstNumber = StrToInt(job.firstNumberText);
    job.mayReplace = Form1->c4->Checked();
}
