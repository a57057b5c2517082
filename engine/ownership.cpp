#include "engine/ownership.h"

#include "engine/drives.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <pwd.h>
#include <set>
#include <sys/vfs.h>
#include <utility>
#include <vector>

namespace {

// Links followed on the way to one folder before it counts as a loop.
constexpr int kMaxLinks = 40;

// Whether no user but `uid` belongs to the group, as primary group or as a
// listed member, and `uid` does. A group with no members at all is kept for
// programs, not for one person.
bool GroupIsPrivateTo(gid_t gid, uid_t uid)
{
    const passwd* self = getpwuid(uid);
    if (!self)
        return false;
    const std::string selfName = self->pw_name;
    bool holdsSelf = self->pw_gid == gid;
    const group* gr = getgrgid(gid);
    if (!gr)
        return false;
    for (char** member = gr->gr_mem; *member; ++member) {
        if (selfName != *member)
            return false;
        holdsSelf = true;
    }
    bool onlySelf = true;
    setpwent();
    while (const passwd* pw = getpwent())
        if (pw->pw_gid == gid && pw->pw_uid != uid) {
            onlySelf = false;
            break;
        }
    endpwent();
    return holdsSelf && onlySelf;
}

bool ModesSayOwn(const struct stat& st, uid_t uid)
{
    if (st.st_uid != uid && st.st_uid != 0)
        return false;
    if (st.st_mode & S_IWOTH)
        return false;
    return !(st.st_mode & S_IWGRP) || GroupIsPrivateTo(st.st_gid, uid);
}

// A volume that keeps no owners or modes of its own: what it shows is one
// owner and one set of modes for every file, from how it was mounted.
struct ModelessVolume {
    uid_t mountedBy = 0;
    // Other users may use it, as far as they can reach its mount point.
    bool othersAllowed = true;
    std::string mountPoint;
};

// A mount table's field, whose blanks and backslashes come as octal escapes.
std::string Unescaped(const char* field)
{
    std::string out;
    for (const char* c = field; *c; ++c) {
        if (c[0] == '\\' && c[1] >= '0' && c[1] <= '3' && c[2] >= '0' && c[2] <= '7' && c[3] >= '0' && c[3] <= '7') {
            out += char((c[1] - '0') * 64 + (c[2] - '0') * 8 + (c[3] - '0'));
            c += 3;
        } else {
            out += *c;
        }
    }
    return out;
}

// The mount point, the file system type and the file system's own options of
// the mount that holds fd, from this process's table of mounts.
bool MountOf(int fd, std::string& mountPoint, std::string& type, std::string& options)
{
    struct statx sx;
    if (statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
        return false;
    FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (!table)
        return false;
    char* line = nullptr;
    size_t size = 0;
    bool found = false;
    // "36 35 98:0 /root /mnt rw,noatime master:1 - fuseblk /dev/sda1 rw,user_id=0,..."
    while (!found && getline(&line, &size, table) > 0) {
        if (std::strtoull(line, nullptr, 10) != sx.stx_mnt_id)
            continue;
        char point[4096], fsType[256], source[4096], superOptions[4096];
        const char* tail = std::strstr(line, " - ");
        if (!tail || std::sscanf(line, "%*s %*s %*s %*s %4095s", point) != 1 ||
            std::sscanf(tail, " - %255s %4095s %4095s", fsType, source, superOptions) != 3)
            break;
        mountPoint = Unescaped(point);
        type = fsType;
        // Built up by append: GCC 12 at -O3 takes "," + std::string(...) for
        // an overlapping copy (-Wrestrict), and the shipped build fails on it.
        options = std::string(",").append(superOptions).append(",");
        found = true;
    }
    std::free(line);
    std::fclose(table);
    return found;
}

bool HasOption(const std::string& options, const std::string& option)
{
    return options.find("," + option + ",") != std::string::npos;
}

// Told from the file system's type, never from a name: FAT, exFAT and NTFS in
// the kernel, or through FUSE (where "fuseblk" is a driver of a block device:
// exfat-fuse, ntfs-3g).
bool IsModeless(int fd, const struct stat& st, ModelessVolume& volume)
{
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0)
        return false;
    constexpr long kExFat = 0x2011BAB0, kNtfs = 0x5346544e, kNtfs3 = 0x7366746e;
    const long type = long(fs.f_type);
    const bool fuse = type == long(FUSE_SUPER_MAGIC);
    if (!fuse && type != long(MSDOS_SUPER_MAGIC) && type != kExFat && type != kNtfs && type != kNtfs3)
        return false;
    std::string fsType, options;
    if (!MountOf(fd, volume.mountPoint, fsType, options))
        return false;
    if (!fuse) {
        volume.mountedBy = st.st_uid;  // the mount's uid= option
        volume.othersAllowed = true;
        return true;
    }
    static const std::set<std::string> modeless = {"fuseblk", "fuse.exfat", "fuse.fusefat", "fuse.ntfs-3g",
                                                   "fuse.ntfs", "fuse.vfat"};
    const size_t at = options.find(",user_id=");
    if (!modeless.count(fsType) || at == std::string::npos)
        return false;
    volume.mountedBy = uid_t(std::strtoul(options.c_str() + at + 9, nullptr, 10));
    volume.othersAllowed = HasOption(options, "allow_other");
    return true;
}

// Whether a folder on the way to the mount point is the user's or root's and
// lets no other user through.
bool HiddenFromOthers(const std::string& mountPoint, uid_t uid)
{
    std::string folder = mountPoint;
    while (folder != "/" && !folder.empty()) {
        folder = FolderOf(folder);
        struct stat st;
        if (stat(folder.c_str(), &st) != 0)
            return false;
        if ((st.st_uid == uid || st.st_uid == 0) && !(st.st_mode & S_IXOTH) &&
            (!(st.st_mode & S_IXGRP) || GroupIsPrivateTo(st.st_gid, uid)))
            return true;
    }
    return false;
}

struct Step {
    UniqueFd fd;
    struct stat st;
};

using FileId = std::pair<dev_t, ino_t>;

// The folders above the user's home, which the user cannot be expected to own
// (/home is root's, but /home on some machines is group-writable for admins).
std::set<FileId> FoldersAboveHome()
{
    std::set<FileId> above;
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(HomeFolder().c_str(), nullptr), &std::free);
    if (!real)
        return above;
    std::string folder = real.get();
    while (folder != "/") {
        folder = FolderOf(folder);
        struct stat st;
        if (stat(folder.c_str(), &st) == 0)
            above.insert({st.st_dev, st.st_ino});
    }
    return above;
}

// Whether a folder passed on the way may be trusted with the step below it.
bool MayPassThrough(const Step& folder, const struct stat& next, const std::set<FileId>& aboveHome)
{
    if (aboveHome.count({folder.st.st_dev, folder.st.st_ino}))
        return true;
    if (IsOwn(folder.fd.get(), folder.st))
        return true;
    // Others may create names in a sticky folder but not take the user's away.
    return (folder.st.st_mode & S_ISVTX) && next.st_uid == geteuid();
}

std::deque<std::string> NamesOf(const std::string& path)
{
    std::deque<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.emplace_back(path, start, slash - start);
        start = slash + 1;
    }
    return names;
}

UniqueFd Refused()
{
    errno = EACCES;
    return UniqueFd();
}

}  // namespace

bool IsOwn(int fd, const struct stat& st)
{
    const uid_t uid = geteuid();
    if (ModesSayOwn(st, uid))
        return true;
    // There the shown modes are one fiction for the whole volume: who mounted
    // it and whether other users can reach it decide.
    ModelessVolume volume;
    return IsModeless(fd, st, volume) && (volume.mountedBy == uid || volume.mountedBy == 0) &&
           (!volume.othersAllowed || HiddenFromOthers(volume.mountPoint, uid));
}

UniqueFd OpenOwnFolder(const std::string& path)
{
    if (path.empty())
        return UniqueFd();
    const std::set<FileId> aboveHome = FoldersAboveHome();
    // The folders from the root down to the one reached so far.
    std::vector<Step> chain;
    const auto openRoot = [&chain] {
        chain.clear();
        Step root;
        root.fd.reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (root.fd.get() < 0 || fstat(root.fd.get(), &root.st) != 0)
            return false;
        chain.push_back(std::move(root));
        return true;
    };
    if (!openRoot())
        return UniqueFd();
    std::deque<std::string> names = NamesOf(path);
    if (path.front() != '/') {
        // A relative path starts where the process stands: walk that first.
        const std::string here = CurrentDirectory();
        if (here.empty())
            return UniqueFd();
        std::deque<std::string> start = NamesOf(here);
        names.insert(names.begin(), start.begin(), start.end());
    }
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (chain.size() > 1)
                chain.pop_back();
            continue;
        }
        const Step& folder = chain.back();
        struct stat st;
        if (fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return UniqueFd();
        if (!MayPassThrough(folder, st, aboveHome))
            return Refused();
        if (S_ISLNK(st.st_mode)) {
            // Another user's link could send the folder wherever they like.
            if (st.st_uid != geteuid() && st.st_uid != 0)
                return Refused();
            if (++links > kMaxLinks) {
                errno = ELOOP;
                return UniqueFd();
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t n = readlinkat(folder.fd.get(), name.c_str(), target.data(), target.size());
            if (n <= 0 || size_t(n) >= target.size())
                return UniqueFd();
            target.resize(size_t(n));
            std::deque<std::string> more = NamesOf(target);
            names.insert(names.begin(), more.begin(), more.end());
            if (target.front() == '/' && !openRoot())
                return UniqueFd();
            continue;
        }
        Step next;
        next.fd.reset(openat(folder.fd.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd.get() < 0 || fstat(next.fd.get(), &next.st) != 0)
            return UniqueFd();
        chain.push_back(std::move(next));
    }
    Step& last = chain.back();
    if (!IsOwn(last.fd.get(), last.st))
        return Refused();
    return std::move(last.fd);
}
