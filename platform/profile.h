#pragma once
// Profile (INI) files read and written one value per call, the way the program
// has always kept its settings: nothing is cached, each call opens the file.
//
// A file is lines of bytes. "[name]" starts a section; "key=value" is a key of
// the section above it. Section and key names match without regard to (ASCII)
// case, blanks around names and values don't count, a value's outer pair of
// matching quotes is dropped, and lines starting with ';' or holding no '='
// are no keys. Of sections or keys that occur twice, the first counts.
// Lines end in "\n" or "\r\n".
#include <cstddef>
#include <string>

// Where a profile file lives: a name without a '/' is resolved in the user's
// configuration folder ($XDG_CONFIG_HOME/moraven, by default
// ~/.config/moraven); a name with one is used as it stands.
std::string ProfileFilePath(const std::string& fileName);

// The value of the key, or the default when the file, the section or the key
// is missing or the file can't be read (also when it is no regular file, or
// bigger than any settings file, 16 MiB). The result is cut to bufferSize - 1
// bytes (never inside a UTF-8 character); a bufferSize of 0 gives "".
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, size_t bufferSize,
                                    const std::string& fileName);

// Sets the key: an existing key's value is replaced where it stands (the key
// keeps the file's spelling of its name), a missing key is added after the
// last key of its section, a missing section is added at the end of the
// file, a missing file (and configuration folder) is created. Every other line
// stays byte for byte, the file's own line ends included; a new file uses
// "\n". The file is replaced atomically, keeping its owner and permissions. A
// line break in the value ends it, since a line can't hold one. False when
// the file can't be read or written (a file-size limit included), or the
// names can't be stored; the file is then unchanged.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& fileName);
