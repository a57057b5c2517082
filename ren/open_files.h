#pragma once
// Files handed to the program from outside: named on its command line, or
// dropped onto the job list from a file manager.
//
// Only files of the job list's one folder may become entries (run/job_owner.h):
//  1. while the job list is empty, the picker first moves to the folder of the
//     first name that is an existing regular file, and the list takes the
//     picker's folder; otherwise the picker stays where it is;
//  2. the regular files of the job list's folder join it in the order given,
//     taking their sorted places when "Сортировать" is ticked, as files added
//     from the picker do (a name already listed is added again);
//  3. the rest are refused: names that don't exist, what is not a regular file
//     (a folder, a device, a pipe), files of any other folder, and what a
//     file manager offered from another machine (an sftp: or smb: location);
//  4. one box lists the refused names, each with the reason.
#include <string>
#include <vector>

// Paths are the exact bytes given, absolute or relative to the current
// directory; elsewhere holds locations that are not files of this machine,
// which are only named in the box.
void AddFilesFromOutside(const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere = {});

// Files and folders dropped onto the picker: it opens the first folder
// dropped, or else the folder of the first existing regular file, and
// selects the dropped files that lie in it, the first in view. One box names
// what it could not show, each with the reason: names that don't exist,
// files of another folder, further folders, and locations on other machines.
void ShowInPicker(const std::vector<std::string>& paths, const std::vector<std::string>& elsewhere = {});

// The box that refuses files because the job list holds files of another
// folder; paths name each file with its folder.
void RefuseFilesOfOtherFolder(const std::vector<std::string>& paths);
