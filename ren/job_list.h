#pragma once
// The job list and its folder, which change only together. An entry is a
// name relative to the list's folder (a bare file name, or after a run one
// with the pattern's folder part), and a run finds its file there whatever
// folder the picker shows by then. The first files to join an empty list make
// their folder the list's; while the list holds entries, files of any other
// folder are refused. An empty list has no folder, however it came to be
// emptied. The job a run carries out is read from here and the main window's
// controls in one place (ReadJob).
#include "run/job.h"

#include <memory>
#include <string>
#include <vector>

class TFileListBox;

// None while the job list is empty.
std::shared_ptr<const JobFolder> JobListFolder();

// Names of a folder join the job list, taking their sorted places when it is
// sorted. False, with nothing added, while the list holds the files of
// another folder (the same folder under another path counts as the same), or
// when the folder can't be opened.
bool AddToJobList(const std::string& folder, std::vector<std::string> names);

// The job list becomes these names of the folder: what an undo brought back.
void SetJobList(std::shared_ptr<const JobFolder> folder, const std::vector<std::string>& names);

// "Добавить в список": the picker's selected files join the job list in the
// picker's order; files of a folder the list does not take are refused with
// the box a drop of them gets.
void AddPickedFiles(const TFileListBox& files);

// A fresh main window starts with an empty job list.
void ForgetJobListFolder();

// The job as the job list and the main window's controls give it now.
Job ReadJob();
// During a run the pattern, the first number and "Переписать" stay usable:
// each entry takes them as they are when its turn comes. The first number is
// converted as the run converts it, so a text that does not convert raises
// EConvertError.
void FollowEdits(Job& job);
