#pragma once
// Renaming and copying files by name. Names are the exact bytes handed to the
// file system, resolved against the process's current directory. Both
// operations return true on success; on failure they return false with errno
// saying why, and the file system is as it was before the call.
//
// What stays safe where: on ext4, tmpfs, btrfs and xfs everything below is
// atomic. On file systems without RENAME_NOREPLACE and without hard links
// (FAT and exFAT through FUSE), a new name is taken with an
// exclusive create before the file is renamed onto it, so another process
// that creates the name exclusively (as editors and copiers do) never loses
// its file. Not covered there:
// - a process that opens the name without O_EXCL after it is taken and writes
//   into the empty placeholder loses what it wrote when the rename lands;
// - a kill between the create and the rename leaves an empty file under the
//   new name (the old name keeps the file);
// - such volumes have no unnamed files either, so a copy there is written
//   under a temporary name (".moraven-XXXXXX" beside the target) that a kill
//   mid-copy leaves behind.
// On a volume that ignores case, names equal but for case are one file, even
// where it gives each spelling an inode number of its own.
#include <functional>
#include <string>
#include <sys/stat.h>

// Told of the files the two operations make: a named temporary
// (".moraven-XXXXXX") or an empty placeholder that reserves a new name, once
// right before it is made (made is null) and once right after (its identity);
// and a copy, complete but for its name, right before it gets the name (it
// keeps its identity when it does). A kill can leave a temporary or a
// placeholder behind, even one whose making the program never saw finish
// (the file system made it as the kill came); whoever keeps a note of these
// can later tell such a name from a file of someone else's. None by default;
// returns the one it replaces.
enum class MadeFile { Temporary, Placeholder, Copy };
using MadeFileObserver = std::function<void(MadeFile kind, const std::string& name, const struct stat* made)>;
MadeFileObserver SetMadeFileObserver(MadeFileObserver observer);

// Renames a file; never replaces an existing file of the new name. A change of
// case alone renames the file on a volume that ignores case. Across file
// systems the file is copied (refusing an existing target) and the source
// removed once the copy is on disk.
bool MoveFileA(const std::string& existingName, const std::string& newName);

// Copies a file's data, mode and times to a new name; where the file system
// keeps no modes or times, the data and the name alone. With failIfExists an
// existing file of the new name makes the copy fail; without it that file is
// replaced in one step and stays whole until then, unless the user may not
// write it (EACCES, as cp refuses it). The data is written into an unnamed
// file where the file system has them, so a kill leaves no name behind and a
// partial copy is never visible under the new name. A copy of a file onto
// itself, under any of its names, fails with EEXIST.
bool CopyFileA(const std::string& existingName, const std::string& newName, bool failIfExists);
