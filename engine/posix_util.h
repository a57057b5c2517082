#pragma once
// Small helpers for the POSIX calls the file and settings functions make on
// byte names.
#include <cerrno>
#include <dirent.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

// Keeps the errno of a failure through the clean-up calls that follow it.
class KeepErrno {
public:
    ~KeepErrno() { errno = saved_; }

private:
    int saved_ = errno;
};

// Owns a file descriptor and closes it, keeping errno, when it goes.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            reset(other.fd_);
            other.fd_ = -1;
        }
        return *this;
    }
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) {
            KeepErrno keep;
            ::close(fd_);
        }
        fd_ = fd;
    }
    // Closes now and tells whether the close succeeded: on some file systems
    // a failed write shows only there.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Owns a directory stream and closes it, keeping errno, when it goes.
class UniqueDir {
public:
    explicit UniqueDir(DIR* dir = nullptr) : dir_(dir) {}
    UniqueDir(const UniqueDir&) = delete;
    UniqueDir& operator=(const UniqueDir&) = delete;
    ~UniqueDir()
    {
        if (dir_) {
            KeepErrno keep;
            ::closedir(dir_);
        }
    }

    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

// Writes all of data at offset, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view data, off_t offset);

// A folder as the file system knows it, however its path is written.
struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};
// None when the folder can't be looked at.
std::optional<FolderId> FolderIdOf(const std::string& folder);

// The user's home: $HOME when it is an absolute path, else the home of the
// user's passwd entry when that one is, else "/". A relative home would move
// with the current directory, which the program changes.
std::string HomeFolder();
// One of the user's base folders: the variable's value when it is an
// absolute path (a relative one is to be ignored), else the fallback under
// HomeFolder(), as ".config" for XDG_CONFIG_HOME.
std::string UserBaseFolder(const char* variable, const char* underHome);

// The folder a path lies in: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
// A name in a folder, as one path.
std::string PathIn(const std::string& folder, const std::string& name);

// The name a path ends in: all after its last slash, or the whole of a bare name.
std::string NameOf(const std::string& path);

// Makes a folder and any missing folders above it, each for the user alone
// (0700); true when the folder is there.
bool MakeFolders(const std::string& path);

// A file-size limit (RLIMIT_FSIZE) then fails the write with EFBIG instead of
// ending the program half-way through it. Cheap to call again.
void IgnoreFileSizeSignal();
