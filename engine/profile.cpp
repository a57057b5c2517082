#include "engine/profile.h"

#include "engine/ownership.h"
#include "engine/posix_util.h"
#include "engine/profile_text.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kFolder = "moraven";
// Far beyond any settings file: a bigger one is something else under that
// name, not to be read into memory eleven times over nor rewritten.
constexpr off_t kMaxFileSize = 16 << 20;
// Links followed from a profile file's name before it counts as a loop.
constexpr int kMaxLinks = 8;
constexpr std::string_view kTemporaryLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTemporarySuffix = 6;

// A profile file's folder, open, and the file's name in it.
struct Location {
    UniqueFd folder;
    std::string name;
};

// Follows the links at the file's name, each of which must be the user's or
// root's: another user's link could send the settings wherever that user
// likes. Nothing when a link may not be followed or the folder is missing or
// not the user's own.
bool Locate(std::string path, Location& at)
{
    for (int links = 0; links <= kMaxLinks; ++links) {
        const std::string folder = FolderOf(path);
        at.name = NameOf(path);
        at.folder = OpenOwnFolder(folder);
        if (at.folder.get() < 0)
            return false;
        struct stat st;
        if (fstatat(at.folder.get(), at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (st.st_uid != geteuid() && st.st_uid != 0)
            return false;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlinkat(at.folder.get(), at.name.c_str(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size())
            return false;
        target.resize(size_t(n));
        path = target.front() == '/' ? target : folder + "/" + target;
    }
    return false;
}

enum class ReadResult { Ok, Missing, Failed };

// Opens the file itself (never a link planted since it was located) and reads
// it whole. Non-blocking, so that a pipe under the file's name is refused
// rather than waited on; a regular file reads the same either way.
ReadResult ReadProfile(const Location& at, int access, UniqueFd& fd, struct stat& st, std::string& text)
{
    text.clear();
    fd.reset(openat(at.folder.get(), at.name.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize || !IsOwn(fd.get(), st))
        return ReadResult::Failed;
    text.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadResult::Failed;
        if (n == 0)
            return ReadResult::Ok;
        text.append(buffer, size_t(n));
        if (text.size() > size_t(kMaxFileSize))  // grew while being read
            return ReadResult::Failed;
    }
}

std::string TemporaryName(const std::string& name)
{
    unsigned char random[kTemporarySuffix];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // Only so early in the system's start that names hardly collide; an
        // existing one only costs another try.
        static uint64_t mix = uint64_t(getpid()) << 32;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        mix = (mix ^ uint64_t(now.tv_nsec)) * 6364136223846793005u + 1442695040888963407u;
        for (size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (8 * i + 16));
    }
    std::string temporary = name + ".";
    for (unsigned char r : random)
        temporary += kTemporaryLetters[r % kTemporaryLetters.size()];
    return temporary;
}

bool IsTemporaryName(std::string_view candidate, std::string_view name)
{
    if (candidate.size() != name.size() + 1 + kTemporarySuffix || candidate.substr(0, name.size()) != name ||
        candidate[name.size()] != '.')
        return false;
    return candidate.substr(name.size() + 1).find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

// A new file in the folder under no name at all, so that nothing is left if
// the program dies while writing it. Locked while the write runs: the lock
// tells a start-up clean that its temporary name, once it has one, is live.
bool UnnamedTemporary(const Location& at, UniqueFd& fd, int& error)
{
    fd.reset(openat(at.folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    error = errno;
    if (fd.get() < 0)
        return false;
    flock(fd.get(), LOCK_EX);
    return true;
}

// Where the file system has no unnamed files: a new name, locked as above. A
// start-up clean may have taken the name between its creation and the lock;
// then another is made.
bool NamedTemporary(const Location& at, UniqueFd& fd, std::string& name, int& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(at.name);
        fd.reset(openat(at.folder.get(), name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
        error = errno;
        if (fd.get() < 0) {
            if (error == EEXIST)
                continue;
            return false;
        }
        struct stat st;
        if (flock(fd.get(), LOCK_EX) == 0 && fstat(fd.get(), &st) == 0 && st.st_nlink > 0)
            return true;
    }
    fd.reset();
    error = EEXIST;
    return false;
}

// Gives an unnamed temporary a temporary name in its folder.
bool NameTemporary(const Location& at, int fd, std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(at.name);
        if (linkat(AT_FDCWD, self.c_str(), at.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        // Without /proc only a privileged process may link a descriptor itself.
        return errno == ENOENT && linkat(fd, "", at.folder.get(), name.c_str(), AT_EMPTY_PATH) == 0;
    }
    return false;
}

bool Fill(int fd, const std::string& data, const struct stat* old)
{
    mode_t mode;
    if (old) {
        mode = old->st_mode & 07777;
        // Root writing its own file in a user's folder leaves the group as it
        // was. A file system without owners refuses: the file is still worth
        // writing then.
        [[maybe_unused]] const int owned = fchown(fd, old->st_uid, old->st_gid);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // A file system that keeps no modes (FAT through FUSE) still gets the data.
    if (fchmod(fd, mode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
        return false;
    return WriteAll(fd, data, 0) && fdatasync(fd) == 0;
}

// The file rewritten through its own descriptor. The new size is checked
// against the file-size limit and its room on the disk taken first, so that
// either refuses the write before anything of the old text is lost.
bool RewriteInPlace(int fd, const std::string& data)
{
    rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && data.size() > limit.rlim_cur)
        return false;
    if (!data.empty() && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(data.size())) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return false;
    return WriteAll(fd, data, 0) && ftruncate(fd, off_t(data.size())) == 0 && fdatasync(fd) == 0;
}

enum class Outcome { Written, Failed, FolderRefuses };

Outcome ReplaceThroughTemporary(const Location& at, const std::string& data, const struct stat* old, bool unnamed)
{
    std::string name;
    int error = 0;
    UniqueFd temp;
    if (!(unnamed ? UnnamedTemporary(at, temp, error) : NamedTemporary(at, temp, name, error))) {
        if (error == EACCES || error == EPERM)
            return Outcome::FolderRefuses;
        // No unnamed files on this file system: a named temporary then.
        if (unnamed && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL))
            return ReplaceThroughTemporary(at, data, old, false);
        return Outcome::Failed;
    }
    if (!Fill(temp.get(), data, old))
        return Outcome::Failed;
    if (unnamed && !NameTemporary(at, temp.get(), name))
        return ReplaceThroughTemporary(at, data, old, false);
    if (renameat(at.folder.get(), name.c_str(), at.folder.get(), at.name.c_str()) != 0) {
        unlinkat(at.folder.get(), name.c_str(), 0);
        return Outcome::Failed;
    }
    return temp.close() ? Outcome::Written : Outcome::Failed;
}

// A temporary beside the file replaces it in one step: readers see the old
// file or the new one, never a part.
bool ReplaceFile(const Location& at, const std::string& data, const UniqueFd& oldFile, const struct stat* old)
{
    // A file-size limit must refuse the write, not end the program with the
    // settings unsaved.
    IgnoreFileSizeSignal();

    switch (ReplaceThroughTemporary(at, data, old, true)) {
    case Outcome::Written:
        return true;
    case Outcome::Failed:
        return false;
    case Outcome::FolderRefuses:
        // The folder takes no new file, but the file itself may be written.
        return oldFile.get() >= 0 && RewriteInPlace(oldFile.get(), data);
    }
    return false;
}

}  // namespace

std::string ProfileFilePath(const std::string& fileName)
{
    if (fileName.find('/') != std::string::npos)
        return fileName;
    return PathIn(PathIn(UserBaseFolder("XDG_CONFIG_HOME", ".config"), std::string(kFolder)), fileName);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& fileName)
{
    std::string value = defaultValue;
    Location at;
    if (Locate(ProfileFilePath(fileName), at)) {
        UniqueFd fd;
        struct stat st;
        std::string text;
        if (ReadProfile(at, O_RDONLY, fd, st, text) == ReadResult::Ok)
            if (std::optional<std::string> stored = ProfileValue(text, section, key))
                value = std::move(*stored);
    }
    const size_t limit = bufferSize == 0 ? 0 : bufferSize - 1;
    if (value.size() > limit) {
        // Cutting inside a UTF-8 character would leave a broken one at the end.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80 && limit - cut < 3)
            --cut;
        if ((static_cast<unsigned char>(value[cut]) & 0xC0) != 0xC0)
            cut = limit;
        value.resize(cut);
    }
    return value;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName)
{
    if (!ProfileWithValue(std::string(), section, key, value))
        return false;
    const std::string path = ProfileFilePath(fileName);
    if (!MakeFolders(FolderOf(path)))
        return false;
    Location at;
    if (!Locate(path, at))
        return false;
    // Opened for writing as well: a file the system won't let the user write
    // is refused here, even where the folder would let it be replaced.
    UniqueFd file;
    struct stat st;
    std::string text;
    const ReadResult read = ReadProfile(at, O_RDWR, file, st, text);
    if (read == ReadResult::Failed)
        return false;
    const std::optional<std::string> changed = ProfileWithValue(std::move(text), section, key, value);
    return changed && ReplaceFile(at, *changed, file, read == ReadResult::Ok ? &st : nullptr);
}

void RemoveStaleProfileTemporaries(const std::string& fileName)
{
    Location at;
    if (!Locate(ProfileFilePath(fileName), at))
        return;
    const int listFd = openat(at.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    const UniqueDir list(fdopendir(listFd));
    if (!list.get()) {
        close(listFd);
        return;
    }
    const uid_t uid = geteuid();
    while (const dirent* entry = readdir(list.get())) {
        const char* name = entry->d_name;
        if (!IsTemporaryName(name, at.name))
            continue;
        struct stat named;
        if (fstatat(listFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) || named.st_uid != uid)
            continue;
        // A write that is still running holds its temporary locked.
        const UniqueFd fd(openat(listFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat opened;
        if (fd.get() < 0 || flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || fstat(fd.get(), &opened) != 0 ||
            opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
            continue;
        unlinkat(listFd, name, 0);
    }
}

namespace {

// How a file or folder that IsOwn refuses fails the rule.
ProfileRefusal::What WhyNotOwn(const struct stat& st)
{
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return ProfileRefusal::AnotherUsersOwn;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return ProfileRefusal::OthersMayWrite;
    return ProfileRefusal::VolumeNotOwn;
}

}  // namespace

std::optional<ProfileRefusal> ProfileFileRefusal(const std::string& fileName)
{
    const std::string path = ProfileFilePath(fileName);
    Location at;
    if (!Locate(path, at)) {
        // The folders from the root down. A folder refused as where the file
        // would be may still be passed through (/tmp, whose next folder is
        // the user's): the one to mend is the first of the refused folders
        // that the file's own folder lies in without a passable one between.
        // A missing folder is made by the first save.
        std::optional<ProfileRefusal> refused;
        for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            const std::string prefix = path.substr(0, slash);
            struct stat st;
            if (lstat(prefix.c_str(), &st) != 0)
                return std::nullopt;
            if (OpenOwnFolder(prefix).get() >= 0)
                refused.reset();
            else if (errno == EACCES && !refused)
                refused = ProfileRefusal{WhyNotOwn(st), prefix, true, EACCES};
        }
        if (refused)
            return refused;
        // The file's name is a link that may not be followed.
        struct stat st;
        if (lstat(path.c_str(), &st) == 0)
            return ProfileRefusal{WhyNotOwn(st), path, false, EACCES};
        return std::nullopt;
    }
    UniqueFd fd(openat(at.folder.get(), at.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        // A folder under the file's name opens (read-only) like a file would.
        return ProfileRefusal{errno == ELOOP ? ProfileRefusal::NotAFile : ProfileRefusal::Unreadable, path, false, errno};
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0)
        return ProfileRefusal{ProfileRefusal::Unreadable, path, false, errno};
    if (!S_ISREG(st.st_mode))
        return ProfileRefusal{ProfileRefusal::NotAFile, path, false, 0};
    if (st.st_size > kMaxFileSize)
        return ProfileRefusal{ProfileRefusal::TooBig, path, false, 0};
    if (!IsOwn(fd.get(), st))
        return ProfileRefusal{WhyNotOwn(st), path, false, EACCES};
    return std::nullopt;
}
