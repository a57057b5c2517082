#pragma once
// A settings object over a profile file (engine/profile.h): texts, whole
// numbers and switches, one call to the file per value.
#include <cstdint>
#include <string>

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

    // At most 2047 bytes of the value; the default when it is missing.
    std::string ReadString(const std::string& section, const std::string& ident, const std::string& defaultValue) const;
    // A signed 32-bit number: an optional sign and decimal digits, or hexadecimal
    // digits after "$", or after "0x"/"0X" when there is more than that prefix.
    // The default for anything else, a missing key or a value out of range.
    int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) const;
    // A whole number; anything but 0 is true.
    bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;

    // A refused write raises EIniFileException "Unable to write to <file name>".
    void WriteString(const std::string& section, const std::string& ident, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
    // "1" or "0".
    void WriteBool(const std::string& section, const std::string& ident, bool value);

private:
    std::string fileName_;
};
