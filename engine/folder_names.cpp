#include "engine/folder_names.h"

#include <cerrno>
#include <dirent.h>

bool ReadFolderNames(const std::string& folder, const std::function<void(std::string_view)>& each)
{
    DIR* d = opendir(folder.c_str());
    if (!d)
        return false;
    errno = 0;
    while (const dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
            each(name);
        errno = 0;
    }
    const int error = errno;
    closedir(d);
    errno = error;
    return error == 0;
}
