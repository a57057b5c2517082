/*
 * Reads, writes, lists and empties test folders through POSIX calls, with names passed as raw
 * bytes and no state kept between calls.
 */
#include "support/files.h"

#include <QTest>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <cstdio>
#include <unistd.h>

void WriteFile(const std::string& name, const std::string& data)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY2(fd >= 0, name.c_str());
    const ssize_t written = write(fd, data.data(), data.size());
    close(fd);
    // Compared after the close, so a short write fails the test without leaking the descriptor.
    QCOMPARE(written, ssize_t(data.size()));
}

std::string ReadFile(const std::string& name)
{
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    std::string data;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        data.append(buffer, size_t(n));
    close(fd);
    return data;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveContents(const std::string& folder)
{
    // FTW_DEPTH visits what a folder holds before the folder, so remove() meets it already
    // emptied; FTW_PHYS removes a symbolic link itself and leaves its target alone.
    nftw(
        folder.c_str(),
        [](const char* path, const struct stat*, int, FTW* ftw) {
            if (ftw->level > 0)
                remove(path);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}
