#pragma once
// Every name a folder holds, in one read: what a new name in it would meet.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Hands each name to each: files, subfolders and everything else, "." and ".."
// aside, in the order the file system gives them; a view valid during the call.
// False, with errno set, when the folder can't be read.
bool ReadFolderNames(const std::string& folder, const std::function<void(std::string_view)>& each);

// The same with each name's file number as the listing gives it.
bool ReadFolderEntries(const std::string& folder, const std::function<void(std::string_view, uint64_t)>& each);

// Whether the file system of the open folder lists each name with the number
// its file has (ext4, XFS, Btrfs, tmpfs, F2FS). Elsewhere (FUSE, overlays,
// network shares) a listed number may be another than the file's own.
bool ListsTrueFileNumbers(int folder);

// Whether a file in the folder keeps its number as long as it lives. FAT and
// exFAT in the kernel, and every FUSE volume, number a file anew once the
// kernel has forgotten it (after a new mount, or a process killed while it
// asked): there a number tells a file only while it is in use.
bool KeepsFileNumbers(const std::string& folder);
