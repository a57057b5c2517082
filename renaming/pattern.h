#pragma once
// Name patterns and number checks: pure functions on byte strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// True for a non-empty text of the digits '0' to '9' only.
bool IsDigitString(const std::string& text);

// The value of a text that passes IsDigitString, leading zeros and all; none
// when it is above 2147483647.
std::optional<int32_t> DigitStringValue(const std::string& digits);

// Every '#' of the pattern takes one decimal digit of n, the last '#' the least
// significant one; other characters stay as they are.
std::string ExpandPattern(const std::string& pattern, int32_t n);

// The ending that "Хранить расширения" appends: '.' and what follows the
// entry's last '.', '\' or '/'.
std::string ExtractSuffix(std::string_view entry);
