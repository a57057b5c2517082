#pragma once
// Whether a file or folder may hold the user's own files, the way programs
// that keep per-user files judge it: whoever else could write there, or could
// swap a folder on the way there, could make the program read or write what
// they like.
#include "engine/posix_util.h"

#include <string>
#include <sys/stat.h>

// The user's or root's, and writable by no other user: not by everyone, and
// by its group only when the group holds no other user (a user-private
// group, as with a 002 umask). On a volume whose owners and modes the system
// does not enforce (FAT, exFAT or NTFS through FUSE without permissions, where
// every folder may show as 0777) they say nothing: there it counts that the
// user mounted the volume and that no other user can reach it (no allow_other).
// `fd` is the file or folder itself, `st` its status.
bool IsOwn(int fd, const struct stat& st);

// Opens a folder (O_PATH) by walking its path from the root one name at a
// time. Every link on the way must be the user's or root's. Every folder on the
// way must be the user's own (IsOwn), except those above the user's home, and
// except a sticky folder that others may write (like /tmp) where the next step
// is the user's. The folder itself must be the user's own. -1 when a step
// fails, with errno EACCES when it was judged not the user's own.
UniqueFd OpenOwnFolder(const std::string& path);
