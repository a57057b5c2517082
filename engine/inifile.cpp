/*
 * Keeps settings as text in a profile file: the number and switch forms convert and go through the
 * string ones, so the length limit and the write error each live in one place.
 */
#include "engine/inifile.h"

#include <cerrno>

#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/profile.h"

namespace {
// The buffer the values have always been read into, its last byte the terminator.
constexpr size_t kValueBuffer = 2048;
}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const
{
    return GetPrivateProfileString(section, ident, defaultValue, kValueBuffer, fileName_);
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) const
{
    std::string text = ReadString(section, ident, "");
    // Only the prefix is swapped: "0x1F" becomes "$1F" and reads as 31. The empty text of a
    // missing key fails the conversion below and gives the default.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.replace(0, 2, "$");
    int32_t value;
    return TryStrToInt(text, value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const
{
    // The default travels as 1 or 0, so text that is no number, such as "true", gives it back
    // unchanged.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value)
{
    if (!WritePrivateProfileString(section, ident, value, fileName_))
        throw EIniFileException("Unable to write to " + fileName_, errno);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value)
{
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}
