#pragma once
// Renaming and copying files by name. Names are the exact bytes handed to the
// file system, resolved against the process's current directory. Both
// operations return true on success; on failure they return false with errno
// saying why, and the file system is as it was before the call.
#include <string>

// Renames a file; never replaces an existing file of the new name. Atomic where
// the file system allows it; across file systems the file is copied (refusing
// an existing target) and the source removed once the copy is on disk.
bool MoveFileA(const std::string& existingName, const std::string& newName);

// Copies a file's data, mode and times to a new name. With failIfExists an
// existing file of the new name makes the copy fail; without it that file is
// replaced in one step and stays whole until then. A partial copy is never
// visible under the new name, and a copy of a file onto itself fails.
bool CopyFileA(const std::string& existingName, const std::string& newName, bool failIfExists);
