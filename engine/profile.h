#pragma once
// Profile (INI) files read and written one value per call, the way the program
// has always kept its settings: nothing is cached, each call opens the file.
// The text itself is read and changed as engine/profile_text.h describes.
//
// A profile file is the user's own, as programs that keep per-user files judge
// it (engine/ownership.h): a link at its name, or at any folder on the way to
// it, is followed only when it belongs to the user running the program or to
// root; the file, its folder and the folders above it up to the user's home
// must be the user's own as IsOwn judges it (on a FAT, exFAT or NTFS volume,
// who mounted it and who else can reach it), a sticky folder like /tmp
// passing where the next step is the user's. A file that fails this reads as
// missing and refuses writes.
#include <cstddef>
#include <optional>
#include <string>

// Where a profile file lives: a name without a '/' is resolved in the user's
// configuration folder ($XDG_CONFIG_HOME/moraven where that is an absolute
// path, else .config/moraven in HomeFolder()); a name with one is used as it
// stands.
std::string ProfileFilePath(const std::string& fileName);

// The value of the key, or the default when the file, the section or the key
// is missing or the file can't be read (also when it is no regular file, not
// the user's own, or bigger than any settings file, 16 MiB). The result is cut
// to bufferSize - 1 bytes (never inside a UTF-8 character); a bufferSize of 0
// gives "".
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& fileName);

// Sets the key (see ProfileWithValue); a missing file (and configuration
// folder) is created. The data goes into an unnamed file in the folder (a
// named temporary where the file system has no unnamed files), which replaces
// the old one under its name in one step, keeping its owner and permissions:
// a crash or kill leaves the old file or the new one, and at most a named
// temporary, which RemoveStaleProfileTemporaries clears. When the file may be
// written but its folder may not, the file is rewritten in place, where a
// crash part-way could cut it. False when the file can't be read or written (a
// file-size limit included, or a file the system refuses to let the user
// write), or the names can't be stored; the file is then unchanged, unless a
// rewrite in place failed part-way.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName);

// Removes the temporaries ("<name>.XXXXXX") that a write ended by a crash or a
// kill left beside the profile file. A temporary still held by a running write
// is left alone.
void RemoveStaleProfileTemporaries(const std::string& fileName);

// Why the saved settings are not what the program reads, for the user to act
// on: the first place on the way to the file that fails the rule above, and
// how. Nothing when the file is read (or missing where it could be made).
struct ProfileRefusal {
    enum What {
        OthersMayWrite,     // a user other than this one (and root) may write it
        AnotherUsersOwn,    // it belongs to another user
        VolumeNotOwn,       // a FAT, exFAT or NTFS volume another user mounted, or others may reach
        NotAFile,           // the file's name holds a folder or something else than a file
        TooBig,             // bigger than any settings file
        Unreadable,         // the system refuses to read it; error says why
    } what;
    std::string path;
    bool folder = false;  // path is a folder on the way, not the file
    int error = 0;
};
std::optional<ProfileRefusal> ProfileFileRefusal(const std::string& fileName);
