#pragma once
// Whole numbers to and from text, as the program's edits and settings hold them.
#include <cstdint>
#include <string>

// Signed 32-bit conversion: blanks before the number, an optional sign, decimal
// digits, or hexadecimal digits after "$", "0x" or "0X". Anything else, or a
// value outside the 32-bit range, raises EConvertError with
// "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& text);

// The message of StrToInt's EConvertError for text.
std::string NotAnIntegerMessage(const std::string& text);

// The same rules without raising: false where StrToInt would raise.
bool TryStrToInt(const std::string& text, int32_t& value);

std::string IntToStr(int64_t value);
