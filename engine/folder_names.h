#pragma once
// Every name a folder holds, in one read: what a new name in it would meet.
#include <functional>
#include <string>
#include <string_view>

// Hands each name to each: files, subfolders and everything else, "." and ".."
// aside, in the order the file system gives them; a view valid during the call.
// False, with errno set, when the folder can't be read.
bool ReadFolderNames(const std::string& folder, const std::function<void(std::string_view)>& each);
