/*
 * Lists a folder through one readdir loop, which the names-only form reuses, and judges from the
 * file system's type what the listed numbers are worth.
 */
#include "engine/folder_names.h"

#include "engine/posix_util.h"

#include <cerrno>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/vfs.h>

bool ReadFolderNames(const std::string& folder, const std::function<void(std::string_view)>& each)
{
    return ReadFolderEntries(folder, [&](std::string_view name, uint64_t) { each(name); });
}

bool ReadFolderEntries(const std::string& folder, const std::function<void(std::string_view, uint64_t)>& each)
{
    UniqueDir d(opendir(folder.c_str()));
    if (!d.get())
        return false;
    // readdir returns null both at the end and on failure, so errno is zeroed before every call; a
    // value left by the callback would make a full listing look failed.
    errno = 0;
    while (const dirent* e = readdir(d.get())) {
        const char* name = e->d_name;
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
            each(name, uint64_t(e->d_ino));
        errno = 0;
    }
    return errno == 0;
}

bool ListsTrueFileNumbers(int folder)
{
    struct statfs fs;
    if (fstatfs(folder, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

bool KeepsFileNumbers(const std::string& folder)
{
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) != 0)
        return false;
    constexpr unsigned long kExFat = 0x2011BAB0;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case FUSE_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case kExFat:
        return false;
    // A type not listed counts as keeping its numbers, the reverse of ListsTrueFileNumbers; a
    // failed statfs gives false in both.
    default:
        return true;
    }
}
