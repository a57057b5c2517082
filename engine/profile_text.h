#pragma once
// The text of a profile (INI) file, read and changed in memory.
//
// A file is lines of bytes. "[name]" starts a section; "key=value" is a key of
// the section above it. Section and key names match without regard to (ASCII)
// case, blanks around names and values don't count, a value's outer pair of
// matching quotes is dropped, and lines starting with ';' or holding no '='
// are no keys. Of sections or keys that occur twice, the first counts.
// Lines end in "\n" or "\r\n".
#include <optional>
#include <string>
#include <string_view>

// The key's value, or nothing when the section or the key is missing. A value
// ends at its first NUL byte, as it always has for the program: the file name
// made from a pattern would end there while the rest of the text went on.
std::optional<std::string> ProfileValue(std::string_view text, std::string_view section, std::string_view key);

// The text with the key set: an existing key's value is replaced where it
// stands (the key keeps the file's spelling of its name), a missing key is
// added after the last key of its section, a missing section at the end.
// Every other line stays byte for byte, line ends included; a text without
// any uses "\n". A line break in the value ends it, since a line can't hold
// one. Nothing when the names can't be stored: an empty key, a line break in
// either name, ']' in the section's, or a key that would read as no key.
std::optional<std::string> ProfileWithValue(std::string text, std::string_view section, std::string_view key,
                                            std::string_view value);
