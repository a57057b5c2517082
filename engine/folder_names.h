#pragma once
// Every name a folder holds, in one read: what a new name in it would meet.
#include "engine/name_arena.h"

#include <string>

// Files, subfolders and everything else, "." and ".." aside, in the order the
// file system gives them. False, with errno set, when the folder can't be read.
bool ReadFolderNames(const std::string& folder, NameArena& names);
