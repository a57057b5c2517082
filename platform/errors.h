#pragma once
// The error kinds the program raises and the integer conversion that raises
// EConvertError. Messages are plain UTF-8 text; the default error report shows
// them (see TApplication::ShowException).
#include <cstdint>
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A text that is not a whole number, or one that does not fit 32 bits.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A drive or directory that can't be entered, a file that can't be read.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A settings file that can't be written.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

// Signed 32-bit conversion: blanks before the number, an optional sign, decimal
// digits, or hexadecimal digits after "$", "0x" or "0X". Anything else, or a
// value outside the 32-bit range, raises EConvertError with
// "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// The same rules without raising: false where StrToInt would raise.
bool TryStrToInt(const std::string& text, int32_t& value);

std::string IntToStr(int64_t value);
