/*
 * Turns the kernel's mount list into lettered drives and keeps, per drive root, the directory last
 * used there. Mount text is parsed into mount points, filtered by type and place, classified and
 * lettered; lookups by path or letter then search the resulting table. Unless a table was
 * injected, it is rebuilt from the kernel for each lookup, so a letter can move to another volume
 * between two calls. The injected table and the remembered directories are globals used without a
 * lock, so callers have to keep to one thread at a time.
 */
#include "engine/drives.h"

#include "engine/errors.h"
#include "engine/posix_util.h"
#include "engine/text_case.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

bool injected = false;
std::vector<TDriveInfo> injectedTable;
// Remembered directories, by drive root rather than letter: a volume mounted
// later can shift the letters of those after it.
std::map<std::string, std::string> remembered;

// Matches whole path components: "/mnt" contains "/mnt" and "/mnt/a" but not "/mnt2", because the
// byte after the prefix must be a slash. dir must come without a trailing slash.
bool HasPrefixDir(const std::string& path, const std::string& dir)
{
    // The root already ends in its slash, so the general test would look for a second one and
    // reject "/home".
    if (dir == "/")
        return !path.empty() && path[0] == '/';
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

// mountinfo writes blanks, tabs, newlines and backslashes as three octal digits.
std::string Unescape(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            // For "\040" this gives 0 * 64 + 4 * 8 + 0 = 32, a blank. The loop then skips the
            // three digits; a backslash without three octal digits after it is kept as it stands.
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Kernel and system file systems nobody browses as a volume.
const std::set<std::string> kPseudoTypes = {
    "proc",    "sysfs",       "devtmpfs",   "devpts",   "cgroup",   "cgroup2",         "securityfs",  "pstore",
    "efivarfs", "bpf",        "debugfs",    "tracefs",  "configfs", "fusectl",         "mqueue",      "hugetlbfs",
    "autofs",  "binfmt_misc", "rpc_pipefs", "nsfs",     "overlay",  "squashfs",        "selinuxfs",   "nfsd",
    "swap",    "ramfs",       "tmpfs",      "devfs",    "shm",      "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs"};
const std::set<std::string> kNetworkTypes = {"nfs",  "nfs4",      "cifs",       "smb3",       "smbfs",
                                             "ncpfs", "afs",      "9p",         "ceph",       "glusterfs",
                                             "davfs", "fuse.sshfs", "fuse.rclone", "fuse.davfs2", "fuse.s3fs"};
const char* const kSystemPlaces[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/snap",
                                     "/var/lib", "/var/snap", "/etc", "/usr", "/tmp"};
const char* const kMediaPlaces[] = {"/media", "/run/media", "/mnt"};

bool UnderAny(const std::string& path, const auto& places)
{
    return std::any_of(std::begin(places), std::end(places), [&](const char* p) { return HasPrefixDir(path, p); });
}

struct Mount {
    std::string point, type, source;
};

bool UserBrowsable(const Mount& m)
{
    const bool media = UnderAny(m.point, kMediaPlaces);
    // "/run" is a system place but "/run/media" lies inside it, hence the exception. This test
    // comes before the type tests, so even a real disk mounted on "/boot" gets no letter.
    if (UnderAny(m.point, kSystemPlaces) && !HasPrefixDir(m.point, "/run/media"))
        return false;
    // A RAM disk mounted where media go is one the user made to browse.
    if ((m.type == "tmpfs" || m.type == "ramfs") && media)
        return true;
    // tmpfs and ramfs are in this set too, so the media case above has to be decided first.
    if (kPseudoTypes.count(m.type))
        return false;
    return media || kNetworkTypes.count(m.type) || m.type.rfind("fuse.", 0) == 0 ||
           m.source.rfind("/dev/", 0) == 0;
}

// The order of the tests decides: a share mounted under "/media" is Network and a disc there is
// CDRom, since type is looked at before place. A disk under "/mnt" stays Fixed, although "/mnt"
// counts as a media place when browsing is decided.
TDriveType TypeOf(const Mount& m)
{
    if (kNetworkTypes.count(m.type))
        return TDriveType::Network;
    if (m.type == "iso9660" || m.type == "udf")
        return TDriveType::CDRom;
    if (m.type == "tmpfs" || m.type == "ramfs")
        return TDriveType::Ram;
    if (HasPrefixDir(m.point, "/media") || HasPrefixDir(m.point, "/run/media"))
        return TDriveType::Removable;
    return TDriveType::Fixed;
}

// Volume labels as udev publishes them: /dev/disk/by-label/<label> links to the device.
std::string LabelOfDevice(const std::string& device)
{
    if (device.rfind("/dev/", 0) != 0)
        return {};
    char resolved[PATH_MAX];
    // Both sides are resolved to their final path before comparing, as the mount source may itself
    // be a link, such as a /dev/mapper name.
    if (!realpath(device.c_str(), resolved))
        return {};
    const std::string dir = "/dev/disk/by-label";
    const UniqueDir d(opendir(dir.c_str()));
    if (!d.get())
        return {};
    std::string label;
    while (dirent* e = readdir(d.get())) {
        if (e->d_name[0] == '.')
            continue;
        char target[PATH_MAX];
        if (realpath((dir + "/" + e->d_name).c_str(), target) && std::strcmp(target, resolved) == 0) {
            // udev writes unsafe bytes as \xNN.
            const std::string raw = e->d_name;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
                    // "\x20" yields strtol("20", 16) = 32, a blank; the index then passes over the
                    // x and both digits.
                    label += char(std::strtol(raw.substr(i + 2, 2).c_str(), nullptr, 16));
                    i += 3;
                } else {
                    label += raw[i];
                }
            }
            break;
        }
    }
    return label;
}

std::vector<TDriveInfo> SystemDrives()
{
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return DrivesFromMountInfo(text.str());
}

}  // namespace

std::vector<TDriveInfo> DrivesFromMountInfo(const std::string& mountinfo)
{
    // The last mount on a mount point hides those before it.
    std::map<std::string, Mount> byPoint;
    std::istringstream lines(mountinfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string s; fields >> s;)
            f.push_back(s);
        // The number of optional fields before the lone "-" varies, so type and source are found
        // by counting from the dash, while the mount point is the fifth field from the start. In
        // "36 35 8:17 / /mnt/a\040b rw shared:1 - ext4 /dev/sdb1 rw" that gives "/mnt/a b", "ext4"
        // and "/dev/sdb1".
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 5 || dash == f.end() || f.end() - dash < 3)
            continue;
        Mount m{Unescape(f[4]), dash[1], Unescape(dash[2])};
        byPoint[m.point] = m;
    }

    std::vector<TDriveInfo> drives;
    // The root drive is added even when the text has no "/" entry, so the result is never empty;
    // only its device is then blank. It skips the browsing filter, which would refuse an overlay
    // root.
    TDriveInfo root;
    root.letter = 'c';
    root.root = "/";
    if (auto it = byPoint.find("/"); it != byPoint.end())
        root.device = it->second.source;
    drives.push_back(root);
    char letter = 'd';
    for (const auto& [point, m] : byPoint) {  // std::map keeps mount points in byte order
        if (point == "/" || !UserBrowsable(m))
            continue;
        // The letters d to z cover 22 volumes; later mount points get no entry.
        if (letter > 'z')
            break;
        TDriveInfo d;
        d.letter = letter++;
        d.root = point;
        d.type = TypeOf(m);
        d.device = m.source;
        if (d.type == TDriveType::Network)
            d.label = m.source;
        drives.push_back(d);
    }
    return drives;
}

// The table for finding paths and letters, which needs no labels.
static std::vector<TDriveInfo> Table()
{
    return injected ? injectedTable : SystemDrives();
}

std::vector<TDriveInfo> Drives()
{
    std::vector<TDriveInfo> drives = Table();
    if (!injected)
        for (TDriveInfo& d : drives)
            if (d.type == TDriveType::Fixed || d.type == TDriveType::CDRom || d.type == TDriveType::Ram)
                d.label = LabelOfDevice(d.device);
    return drives;
}

void SetDriveTable(std::vector<TDriveInfo> drives)
{
    // Has to be read before the move, which may leave the argument empty.
    injected = !drives.empty();
    injectedTable = std::move(drives);
    remembered.clear();
}

// Nested mounts make the longest root win: "/media/usb/x" lies under both "/" and "/media/usb",
// and the latter is chosen. The result points into the caller's vector, so the caller must keep
// that vector alive while using it; null means no root contains the path.
static const TDriveInfo* DriveHolding(const std::vector<TDriveInfo>& drives, const std::string& path)
{
    const TDriveInfo* best = nullptr;
    for (const TDriveInfo& d : drives)
        if (HasPrefixDir(path, d.root) && (!best || d.root.size() > best->root.size()))
            best = &d;
    return best;
}

char DriveOfPath(const std::string& path)
{
    const std::vector<TDriveInfo> drives = Table();
    if (const TDriveInfo* d = DriveHolding(drives, path))
        return d->letter;
    return drives.empty() ? 'c' : drives.front().letter;
}

bool FindDrive(char letter, TDriveInfo& drive)
{
    letter = LowerAscii(letter);
    for (const TDriveInfo& d : Table())
        if (d.letter == letter) {
            drive = d;
            return true;
        }
    return false;
}

std::string DriveCurrentDirectory(char letter)
{
    TDriveInfo d;
    if (!FindDrive(letter, d))
        RaiseInOutError(std::string(1, LowerAscii(letter)) + ":", ENODEV);
    const std::string cwd = CurrentDirectory();
    // The prefix test is needed as well, because DriveOfPath answers with the first drive for a
    // path that no drive contains.
    if (!cwd.empty() && DriveOfPath(cwd) == d.letter && HasPrefixDir(cwd, d.root))
        return cwd;
    if (auto it = remembered.find(d.root); it != remembered.end())
        return it->second;
    return d.root;
}

std::string CurrentDirectory()
{
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        // ERANGE means the buffer is too small, so it doubles from 4096 to 8192 and on; another
        // error, such as a removed current directory, gives an empty string.
        if (errno != ERANGE)
            return {};
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

static void Remember(const std::string& dir)
{
    const std::vector<TDriveInfo> drives = Table();
    if (const TDriveInfo* d = DriveHolding(drives, dir))
        remembered[d->root] = dir;
}

void ChangeDirectory(const std::string& path)
{
    // The directory being left stays the current one of its drive.
    const std::string old = CurrentDirectory();
    if (chdir(path.c_str()) != 0)
        RaiseInOutError(path, errno);
    // The old directory is stored first, so that when both lie on one drive the new one overwrites
    // it.
    if (!old.empty())
        Remember(old);
    Remember(path);
}

// Works on the text alone, without resolving links: "/a/./b//../c/" pushes a and b, drops b at
// "..", pushes c and gives "/a/c". A ".." at the root has nothing to drop and is ignored.
std::string NormalizePath(const std::string& path)
{
    std::string full = path;
    if (full.empty() || full[0] != '/')
        full = CurrentDirectory() + "/" + full;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos)
            end = full.size();
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

void RaiseInOutError(const std::string& path, int error)
{
    throw EInOutError("I/O error " + std::to_string(error) + ": " + std::strerror(error) + ": " + path);
}
