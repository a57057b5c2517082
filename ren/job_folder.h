#pragma once
// The folder the job list's entries are in. An entry is a name relative to it
// (a bare file name, or after a run one with the pattern's folder part), and
// the run finds its file there whatever folder the picker shows by then. The
// first files to join an empty list make their folder the list's; while the
// list holds entries, files of any other folder are refused. An empty list
// has no folder, however it came to be emptied.
#include <optional>
#include <string>

class TFileListBox;

// None while the job list is empty.
std::optional<std::string> JobListFolder();

// Files of the folder are about to join the job list. True when they may: the
// list is empty, and the folder becomes its own, or its entries are of that
// folder already (the same folder under another path counts).
bool JobListTakesFrom(const std::string& folder);

// Where the file operations find an entry's file or make a new name: in the
// job list's folder, unless the name has an absolute folder of its own.
std::string InJobListFolder(const std::string& name);

// "Добавить в список": the picker's selected files join the job list in the
// picker's order; files of a folder the list does not take are refused with
// the box a drop of them gets.
void AddPickedFiles(const TFileListBox& files);

// A fresh main window starts with an empty job list.
void ForgetJobListFolder();
