/*
 * Writes data whole to a descriptor, finds the user's base folders from the environment or passwd
 * entry, and splits, joins and creates paths. Splitting and joining work on the text alone, so
 * links and ".." stay unresolved. MakeFolders climbs with FolderOf to a folder that exists, then
 * makes the missing ones on the way back down.
 */
#include "engine/posix_util.h"

#include <csignal>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>

bool WriteAll(int fd, std::string_view data, off_t offset)
{
    while (!data.empty()) {
        const ssize_t n = pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that takes nothing would repeat forever, and pwrite sets no errno for it.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data.remove_prefix(size_t(n));
        offset += n;
    }
    return true;
}

std::optional<FolderId> FolderIdOf(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return std::nullopt;
    return FolderId{st.st_dev, st.st_ino};
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "/";
}

std::string UserBaseFolder(const char* variable, const char* underHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return PathIn(HomeFolder(), underHome);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathIn(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeFolders(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const std::string parent = FolderOf(path);
    // FolderOf gives "/" for "/" and "." for ".", which ends the climb.
    if (parent != path && !MakeFolders(parent))
        return false;
    // For "a/b/" the parent "a/b" is made first, so this mkdir meets EEXIST, as it does when
    // another process makes the folder meanwhile.
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

void IgnoreFileSizeSignal()
{
    // The initialiser runs once; later calls skip it.
    static const bool ignored = [] { return std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR; }();
    (void)ignored;
}
