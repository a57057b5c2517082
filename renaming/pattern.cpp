#include "renaming/pattern.h"

bool IsDigitString(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<int32_t> DigitStringValue(const std::string& digits)
{
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return int32_t(value);
}

std::string ExpandPattern(const std::string& pattern, int32_t n)
{
    // Built back to front: the last '#' takes the least significant digit.
    // C++ division truncates toward zero, so for a negative n every remainder
    // is between -9 and 0 and a place may receive two characters ("-1").
    std::string reversed;
    reversed.reserve(pattern.size());
    for (auto it = pattern.rbegin(); it != pattern.rend(); ++it) {
        if (*it == '#') {
            const int32_t d = n % 10;
            n /= 10;
            if (d < 0) {
                reversed.push_back(static_cast<char>('0' - d));
                reversed.push_back('-');
            } else {
                reversed.push_back(static_cast<char>('0' + d));
            }
        } else {
            reversed.push_back(*it);
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string ExtractSuffix(std::string_view entry)
{
    // '/' is the directory separator here, so it ends the suffix as '\' does:
    // "frames.old/shot" keeps ".shot", not ".old/shot".
    const auto stop = entry.find_last_of("./\\");
    // Appended to the dot, not a literal before a temporary: GCC 12 at -O3
    // takes that for an overlapping copy (-Wrestrict, GCC bug 105651).
    std::string suffix = ".";
    suffix.append(stop == std::string::npos ? entry : entry.substr(stop + 1));
    return suffix;
}
