#include "engine/fileops.h"

#include "engine/posix_util.h"
#include "engine/text_case.h"

#include <QByteArrayView>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

MadeFileObserver madeFileObserver;

// Before a name is made (made is null), so that a kill while the file
// system makes it cannot leave a name nobody knows of; then once it is made.
void ReportMaking(MadeFile kind, const std::string& name)
{
    if (madeFileObserver) {
        KeepErrno keep;
        madeFileObserver(kind, name, nullptr);
    }
}

void ReportMade(MadeFile kind, int fd, const std::string& name)
{
    struct stat made;
    if (madeFileObserver && fd >= 0 && fstat(fd, &made) == 0) {
        KeepErrno keep;
        madeFileObserver(kind, name, &made);
    }
}

// A copy written under a temporary name is told of once it is closed: some
// FAT drivers set its time on the close.
void ReportClosedCopy(const std::string& temporary, const std::string& name)
{
    struct stat made;
    if (madeFileObserver && fstatat(AT_FDCWD, temporary.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0) {
        KeepErrno keep;
        madeFileObserver(MadeFile::Copy, name, &made);
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A named temporary file beside the target; its name is short, so that a target
// name near the file system's limit still gets one. It is closed before it is
// renamed or removed: FUSE volumes keep a removed file that is still open
// under a hidden name of their own until it is closed.
std::string TemporaryName(const std::string& folder)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random{std::random_device{}()};
    std::string name = folder + "/.moraven-";
    for (int i = 0; i < 6; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// The name is picked here rather than by mkostemp, so that it can be told
// before the file is made.
int MakeTemporary(const std::string& folder, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = TemporaryName(folder);
        ReportMaking(MadeFile::Temporary, path);
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ReportMade(MadeFile::Temporary, fd, path);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Whether a change of mode or times failed because the file system has no such
// thing (FAT through FUSE says ENOSYS, the kernel's FAT says EPERM): only the
// data and the name matter there. On our own new file nothing else can refuse.
bool CannotKeep(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP || error == EPERM;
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
    if (fchmod(out, source.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX)) != 0 && !CannotKeep(errno))
        return false;
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    return futimens(out, times) == 0 || CannotKeep(errno);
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

// Whether the folders two paths lie in are one folder, however each is written.
bool InOneFolder(const std::string& a, const std::string& b)
{
    const std::optional<FolderId> folder = FolderIdOf(FolderOf(a));
    return folder && folder == FolderIdOf(FolderOf(b));
}

// Whether two names of one file are one directory entry: the file has no other
// link, or both names are the same name in the same folder.
bool SameEntry(const std::string& a, const std::string& b, const struct stat& file)
{
    return file.st_nlink == 1 || (NameOf(a) == NameOf(b) && InOneFolder(a, b));
}

// A name as a volume that ignores case compares it: Unicode case folding for
// UTF-8, the ASCII letters alone for other bytes.
QString FoldedName(const std::string& name)
{
    const QByteArrayView bytes(name.data(), qsizetype(name.size()));
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes).toCaseFolded();
    std::string lower = name;
    for (char& c : lower)
        c = LowerAscii(c);
    return QString::fromLatin1(lower.data(), qsizetype(lower.size()));
}

bool FolderListsName(const std::string& folder, const std::string& name)
{
    const UniqueDir dir(opendir(folder.c_str()));
    if (!dir.get())
        return false;
    while (const dirent* e = readdir(dir.get()))
        if (name == e->d_name)
            return true;
    return false;
}

// Whether `spelling` reaches the entry of `name` only because the volume
// ignores case. FAT and exFAT through FUSE give each spelling an inode number
// of its own, so the numbers cannot tell; the folder can: it lists the entry
// under its one real name and not under the other spelling.
bool OtherSpellingOf(const std::string& name, const std::string& spelling)
{
    const std::string base = NameOf(name);
    const std::string other = NameOf(spelling);
    if (base == other || FoldedName(base) != FoldedName(other) || !InOneFolder(name, spelling))
        return false;
    struct stat a, b;
    if (lstat(name.c_str(), &a) != 0 || lstat(spelling.c_str(), &b) != 0 ||
        (a.st_mode & S_IFMT) != (b.st_mode & S_IFMT) || a.st_size != b.st_size)
        return false;
    const std::string folder = FolderOf(name);
    return FolderListsName(folder, base) && !FolderListsName(folder, other);
}

// Two names of one directory entry (a case-only change on a volume that
// ignores case, or the same name spelled twice) are renamed plainly; a second
// hard link is a different entry and counts as an existing file.
bool RenameOntoTakenName(const std::string& from, const std::string& to)
{
    struct stat a, b;
    const bool sameEntry = fstatat(AT_FDCWD, from.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
                           fstatat(AT_FDCWD, to.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
                           (SameFile(a, b) ? !S_ISDIR(a.st_mode) && SameEntry(from, to, a) : OtherSpellingOf(from, to));
    if (sameEntry)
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

// Where neither the flag nor hard links exist (FAT, exFAT): the new name is
// taken first with an exclusive create, which a concurrent creator cannot slip
// past, then the file is renamed onto that empty placeholder of our own.
bool RenameOntoReservedName(const std::string& from, const std::string& to)
{
    struct stat source;
    if (fstatat(AT_FDCWD, from.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool folder = S_ISDIR(source.st_mode);
    bool reserved;
    if (folder) {
        reserved = mkdirat(AT_FDCWD, to.c_str(), 0700) == 0;
    } else {
        ReportMaking(MadeFile::Placeholder, to);
        UniqueFd placeholder(openat(AT_FDCWD, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        reserved = placeholder.get() >= 0;
        ReportMade(MadeFile::Placeholder, placeholder.get(), to);
    }
    if (!reserved)
        return errno == EEXIST ? RenameOntoTakenName(from, to) : false;
    if (renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0)
        return true;
    KeepErrno keep;
    // Only the empty placeholder goes; anything written into it stays.
    struct stat st;
    if (folder)
        unlinkat(AT_FDCWD, to.c_str(), AT_REMOVEDIR);
    else if (fstatat(AT_FDCWD, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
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
    return RenameOntoReservedName(from, to);
}

// Gives an unnamed file (O_TMPFILE) a name. Without /proc only a privileged
// process can link a file by its descriptor.
bool LinkUnnamed(int fd, const std::string& to)
{
    char procPath[64];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, procPath, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == ENOENT && access("/proc/self/fd", F_OK) != 0)
        return linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
    return false;
}

// An unnamed file in the target's folder: a kill while the data is written
// leaves no name behind. False on a failure; no descriptor (and true) where
// the file system or kernel has no such files (FUSE, FAT, NFS).
bool OpenUnnamed(const std::string& folder, UniqueFd& out)
{
    out.reset(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    return out.get() >= 0 || errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
}

// The copy written, with its data on disk when asked.
bool Fill(int in, int out, const struct stat& source, bool syncData)
{
    return CopyContents(in, out, source) && (!syncData || fdatasync(out) == 0);
}

// A copy that appears under its name complete, or not at all, and never
// replaces a file: an unnamed file linked into place, else a named temporary
// renamed without replacing.
bool CopyNoReplace(int in, const struct stat& source, const std::string& to, const std::string& folder,
                   bool syncData)
{
    UniqueFd out;
    if (!OpenUnnamed(folder, out))
        return false;
    if (out.get() >= 0) {
        if (!Fill(in, out.get(), source, syncData))
            return false;
        ReportMade(MadeFile::Copy, out.get(), to);
        return LinkUnnamed(out.get(), to);
    }

    std::string temporary;
    out.reset(MakeTemporary(folder, temporary));
    if (out.get() < 0)
        return false;
    const bool filled = Fill(in, out.get(), source, syncData);
    out.reset();
    if (filled)
        ReportClosedCopy(temporary, to);
    if (filled && RenameNoReplace(temporary, to))
        return true;
    KeepErrno keep;
    unlinkat(AT_FDCWD, temporary.c_str(), 0);
    return false;
}

// A file the user may not write is not replaced, as cp refuses to write into
// it: replacing it by a rename would get round its mode (and, in a folder
// others may write, its owner). Opening it for writing asks the system the
// very question; nothing is written.
bool MayReplace(const std::string& to)
{
    struct stat st;
    if (fstatat(AT_FDCWD, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return true;
    UniqueFd target(openat(AT_FDCWD, to.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return target.get() >= 0;
}

// Names an unnamed file with a fresh temporary name beside the target.
bool LinkUnderTemporaryName(int fd, const std::string& folder, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryName(folder);
        ReportMaking(MadeFile::Temporary, temporary);
        if (LinkUnnamed(fd, temporary)) {
            ReportMade(MadeFile::Temporary, fd, temporary);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The old target stays whole until the one rename that replaces it; its
// replacement is on disk before that rename, so a crash leaves one or the
// other. The data is written into an unnamed file, which gets a temporary
// name only for the moment between its link and that rename.
bool CopyReplacing(int in, const struct stat& source, const std::string& to, const std::string& folder)
{
    if (!MayReplace(to))
        return false;
    std::string temporary;
    UniqueFd out;
    if (!OpenUnnamed(folder, out))
        return false;
    if (out.get() >= 0) {
        if (!Fill(in, out.get(), source, true) || !LinkUnderTemporaryName(out.get(), folder, temporary))
            return false;
    } else {
        out.reset(MakeTemporary(folder, temporary));
        if (out.get() < 0)
            return false;
        const bool filled = Fill(in, out.get(), source, true);
        out.reset();
        if (!filled) {
            KeepErrno keep;
            unlinkat(AT_FDCWD, temporary.c_str(), 0);
            return false;
        }
    }
    out.reset();
    ReportClosedCopy(temporary, to);
    if (renameat(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str()) == 0)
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
    if (fstatat(AT_FDCWD, newName.c_str(), &target, 0) == 0 &&
        (SameFile(source, target) || OtherSpellingOf(existingName, newName))) {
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

MadeFileObserver SetMadeFileObserver(MadeFileObserver observer)
{
    std::swap(observer, madeFileObserver);
    return observer;
}

bool MoveFileA(const std::string& existingName, const std::string& newName)
{
    return RenameNoReplace(existingName, newName);
}

bool CopyFileA(const std::string& existingName, const std::string& newName, bool failIfExists)
{
    return Copy(existingName, newName, failIfExists, false);
}
