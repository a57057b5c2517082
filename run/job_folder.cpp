#include "run/job_folder.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const JobFolder> JobFolder::Open(const std::string& path)
{
    UniqueFd fd(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0)
        return nullptr;
    std::string openedAs = path;
    if (char* real = realpath(path.c_str(), nullptr)) {
        openedAs = real;
        free(real);
    }
    return std::shared_ptr<const JobFolder>(new JobFolder(std::move(fd), FolderId{st.st_dev, st.st_ino}, openedAs));
}

std::optional<std::string> JobFolder::Path() const
{
    struct stat st;
    if (fstat(fd_.get(), &st) != 0 || st.st_nlink == 0)
        return std::nullopt;
    // The system keeps the path of an open folder up to date as it moves.
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd_.get());
    const ssize_t length = readlink(link.c_str(), path, sizeof path);
    if (length > 0 && size_t(length) < sizeof path && path[0] == '/') {
        std::string now(path, size_t(length));
        if (FolderIdOf(now) == id_)
            return now;
    }
    // Without /proc, the path it was opened by, while it still leads here.
    if (FolderIdOf(openedAs_) == id_)
        return openedAs_;
    return std::nullopt;
}
