#pragma once
// The folder a job works in, held open from the moment its files joined the
// job list: a folder renamed or moved since is still the job's folder, and
// one removed meanwhile is known to be gone rather than met file by file.
#include "engine/posix_util.h"

#include <memory>
#include <optional>
#include <string>

class JobFolder {
public:
    // None when the folder can't be opened.
    static std::shared_ptr<const JobFolder> Open(const std::string& path);

    // Whether a path names this very folder, however it is written.
    bool Is(const std::string& path) const { return FolderIdOf(path) == id_; }
    const FolderId& Id() const { return id_; }
    // Where the folder is now, as an absolute path; none when it is gone
    // (removed, or no longer reachable by any path).
    std::optional<std::string> Path() const;
    // The path it was opened by, for a message about a folder that is gone.
    const std::string& OpenedAs() const { return openedAs_; }

private:
    JobFolder(UniqueFd fd, FolderId id, std::string openedAs)
        : fd_(std::move(fd)), id_(id), openedAs_(std::move(openedAs))
    {
    }

    UniqueFd fd_;
    FolderId id_;
    std::string openedAs_;
};
