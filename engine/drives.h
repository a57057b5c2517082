#pragma once
// Drives on a system with one tree: the mounted file systems a user would
// browse, each under a letter. The root file system is c; other volumes
// (removable media, other disks, network shares) follow as d, e, f, ... in the
// order of their mount points. A drive whose root can't be entered is not
// ready. Like the system the program was first written for, the layer keeps a
// current directory per drive: where the process last was on that drive, else
// the drive's root.
//
// Paths are byte strings as the file system gives them.
#include <string>
#include <vector>

enum class TDriveType { Fixed, Removable, CDRom, Network, Ram };

struct TDriveInfo {
    char letter = 'c';  // lower case
    std::string root;   // the mount point, a full path
    TDriveType type = TDriveType::Fixed;
    std::string label;   // volume label, or the share's name for a network drive; may be empty
    std::string device;  // what is mounted there: a device, a share; may be empty
};

// The drives in letter order: the injected table if one is set, else the
// system's mounts as they are now.
std::vector<TDriveInfo> Drives();

// Tests put temporary folders in place of the system's mounts; an empty table
// goes back to the system's. Remembered directories are forgotten.
void SetDriveTable(std::vector<TDriveInfo> drives);

// The drives that /proc/self/mountinfo text describes, lettered; labels of
// local volumes are left to Drives().
std::vector<TDriveInfo> DrivesFromMountInfo(const std::string& mountinfo);

// The drive holding a path (the one with the longest root that contains it);
// the first drive for a path outside every drive.
char DriveOfPath(const std::string& path);
// The drive's entry, or false when there is no such letter.
bool FindDrive(char letter, TDriveInfo& drive);
// Where the drive was last entered: the process's current directory when it
// lies on that drive, else the directory remembered for it, else its root.
// Raises EInOutError when there is no such drive.
std::string DriveCurrentDirectory(char letter);

// The process's current directory.
std::string CurrentDirectory();
// Makes a directory the process's current directory and remembers it for its
// drive. Raises EInOutError, leaving the current directory as it was, when the
// directory can't be entered.
void ChangeDirectory(const std::string& path);

// A full path without "." and ".." parts, doubled or trailing slashes; a
// relative path is taken from the current directory.
std::string NormalizePath(const std::string& path);

// The error for a path that can't be entered or read, from an errno value.
[[noreturn]] void RaiseInOutError(const std::string& path, int error);
