#include "platform/fileops.h"

#include "platform/posix_util.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A named temporary file beside the target; its name is short, so that a target
// name near the file system's limit still gets one.
int MakeTemporary(const std::string& folder, std::string& path)
{
    path = folder + "/.moraven-XXXXXX";
    return mkostemp(path.data(), O_CLOEXEC);
}

// The data, then the source's permissions and times. A failed write (a full
// disk, a file-size limit) fails the whole copy.
bool CopyContents(int in, int out, const struct stat& source)
{
    if (ioctl(out, FICLONE, in) != 0) {
        off_t inOffset = 0;
        off_t outOffset = 0;
        bool kernelCopy = true;
        while (kernelCopy) {
            const ssize_t n = copy_file_range(in, &inOffset, out, &outOffset, size_t(1) << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            // File systems and kernels that cannot copy between these two files.
            if (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS)
                return false;
            kernelCopy = false;
        }
        // Whatever the kernel copy left, files that report no size included.
        static std::vector<char> buffer(size_t(1) << 17);
        for (;;) {
            const ssize_t n = pread(in, buffer.data(), buffer.size(), inOffset);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (!WriteAll(out, std::string_view(buffer.data(), size_t(n)), outOffset))
                return false;
            inOffset += n;
            outOffset += n;
        }
    }
    // Set-user and set-group bits are not carried over to a file of another owner.
    if (fchmod(out, source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX)) != 0)
        return false;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(out, times) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to);
bool Copy(const std::string& from, const std::string& to, bool failIfExists, bool syncData);

// Whether the names made in a folder are on disk. A file system that cannot
// sync a folder keeps its names as safe as it can anyway.
bool SyncFolder(const std::string& folder)
{
    UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    return fsync(fd.get()) == 0 || errno == EINVAL;
}

std::string BaseNameOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Whether two names of one file are one directory entry: the file has no other
// link, or both names are the same name in the same folder.
bool SameEntry(const std::string& a, const std::string& b, const struct stat& file)
{
    if (file.st_nlink == 1)
        return true;
    struct stat folderA, folderB;
    return BaseNameOf(a) == BaseNameOf(b) && stat(FolderOf(a).c_str(), &folderA) == 0 &&
           stat(FolderOf(b).c_str(), &folderB) == 0 && SameFile(folderA, folderB);
}

// Two names of one directory entry (a case-only change on a case-insensitive
// file system, or the same name spelled twice) are renamed plainly; a second
// hard link is a different entry and counts as an existing file.
bool RenameOntoTakenName(const std::string& from, const std::string& to)
{
    struct stat a, b;
    if (fstatat(AT_FDCWD, from.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
        fstatat(AT_FDCWD, to.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(a, b) && !S_ISDIR(a.st_mode) &&
        SameEntry(from, to, a))
        return renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0;
    errno = EEXIST;
    return false;
}

// Across file systems: a copy that refuses an existing target, then removal of
// the source. The copy, data and name, is on disk before the source goes, so a
// crash in between cannot lose the file. If the source cannot be removed the
// copy goes again.
bool MoveAcross(const std::string& from, const std::string& to)
{
    struct stat st;
    if (fstatat(AT_FDCWD, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(size_t(st.st_size) + 1);
        const ssize_t n = readlinkat(AT_FDCWD, from.c_str(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size()) {
            errno = n < 0 ? errno : EAGAIN;
            return false;
        }
        target[size_t(n)] = '\0';
        if (symlinkat(target.data(), AT_FDCWD, to.c_str()) != 0)
            return false;
    } else if (S_ISREG(st.st_mode)) {
        if (!Copy(from, to, true, true))
            return false;
    } else {
        errno = EXDEV;
        return false;
    }
    if (SyncFolder(FolderOf(to)) && unlinkat(AT_FDCWD, from.c_str(), 0) == 0)
        return true;
    KeepErrno keep;
    unlinkat(AT_FDCWD, to.c_str(), 0);
    return false;
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    switch (errno) {
    case EEXIST: return RenameOntoTakenName(from, to);
    case EXDEV: return MoveAcross(from, to);
    case EINVAL:  // NFS, FUSE and older kernels refuse the flag
    case ENOSYS: break;
    default: return false;
    }

    // A hard link is as atomic as the flag: it fails when the name is taken.
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
        if (unlinkat(AT_FDCWD, from.c_str(), 0) == 0)
            return true;
        KeepErrno keep;
        unlinkat(AT_FDCWD, to.c_str(), 0);
        return false;
    }
    switch (errno) {
    case EEXIST: return RenameOntoTakenName(from, to);
    case EXDEV: return MoveAcross(from, to);
    case EPERM:  // no hard links here (vfat, exfat)
    case EMLINK:
    case EOPNOTSUPP: break;
    default: return false;
    }

    // The one way that is not race-free: look, then rename.
    struct stat st;
    if (fstatat(AT_FDCWD, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return RenameOntoTakenName(from, to);
    if (errno != ENOENT)
        return false;
    if (renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0)
        return true;
    return errno == EXDEV && MoveAcross(from, to);
}

// A copy that appears under its name complete, or not at all, and never
// replaces a file: an unnamed file linked into place, else a named temporary
// renamed without replacing.
bool CopyNoReplace(int in, const struct stat& source, const std::string& to, const std::string& folder,
                   bool syncData)
{
    UniqueFd out(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() >= 0) {
        if (!CopyContents(in, out.get(), source) || (syncData && fdatasync(out.get()) != 0))
            return false;
        char procPath[64];
        std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", out.get());
        if (linkat(AT_FDCWD, procPath, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        // Without /proc only a privileged process can link the file by its descriptor.
        if (errno == ENOENT && access("/proc/self/fd", F_OK) != 0)
            return linkat(out.get(), "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
        return false;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;

    std::string temporary;
    out.reset(MakeTemporary(folder, temporary));
    if (out.get() < 0)
        return false;
    if (CopyContents(in, out.get(), source) && (!syncData || fdatasync(out.get()) == 0) &&
        RenameNoReplace(temporary, to))
        return true;
    KeepErrno keep;
    unlinkat(AT_FDCWD, temporary.c_str(), 0);
    return false;
}

// The old target stays whole until the one rename that replaces it; its
// replacement is on disk before that rename, so a crash leaves one or the other.
bool CopyReplacing(int in, const struct stat& source, const std::string& to, const std::string& folder)
{
    std::string temporary;
    UniqueFd out(MakeTemporary(folder, temporary));
    if (out.get() < 0)
        return false;
    if (CopyContents(in, out.get(), source) && fdatasync(out.get()) == 0 &&
        renameat(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str()) == 0)
        return true;
    KeepErrno keep;
    unlinkat(AT_FDCWD, temporary.c_str(), 0);
    return false;
}

// A copy to a new name is not synced unless asked: its source is still there.
bool Copy(const std::string& existingName, const std::string& newName, bool failIfExists, bool syncData)
{
    // A file-size limit must fail the write, not end the program half-way through a copy.
    IgnoreFileSizeSignal();

    // Non-blocking, so that a pipe's name cannot hang the program before it is refused.
    UniqueFd in(open(existingName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0)
        return false;
    struct stat source;
    if (fstat(in.get(), &source) != 0)
        return false;
    if (!S_ISREG(source.st_mode)) {
        errno = S_ISDIR(source.st_mode) ? EISDIR : EINVAL;
        return false;
    }

    struct stat target;
    if (fstatat(AT_FDCWD, newName.c_str(), &target, 0) == 0 && SameFile(source, target)) {
        errno = EEXIST;
        return false;
    }
    const bool targetExists = fstatat(AT_FDCWD, newName.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
    if (!targetExists && errno != ENOENT)
        return false;
    if (targetExists && failIfExists) {
        errno = EEXIST;
        return false;
    }

    const std::string folder = FolderOf(newName);
    if (failIfExists)
        return CopyNoReplace(in.get(), source, newName, folder, syncData);
    // A new name needs no temporary name and no sync; one that appears meanwhile is replaced.
    if (!targetExists) {
        if (CopyNoReplace(in.get(), source, newName, folder, syncData))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return CopyReplacing(in.get(), source, newName, folder);
}

}  // namespace

bool MoveFileA(const std::string& existingName, const std::string& newName)
{
    return RenameNoReplace(existingName, newName);
}

bool CopyFileA(const std::string& existingName, const std::string& newName, bool failIfExists)
{
    return Copy(existingName, newName, failIfExists, false);
}
