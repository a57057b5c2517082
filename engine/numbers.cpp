/*
 * Converts whole numbers to and from text; StrToInt only turns TryStrToInt's false into an
 * exception, so both accept the same text.
 */
#include "engine/numbers.h"

#include "engine/errors.h"

#include <limits>

std::string NotAnIntegerMessage(const std::string& text)
{
    return "'" + text + "' is not a valid integer value";
}

bool TryStrToInt(const std::string& text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Empty text, blanks alone, or a sign or prefix with no digit after it ends here.
    if (i == text.size())
        return false;

    // Accumulate as a negative number so that -2147483648 fits.
    const int64_t limit = negative ? int64_t(std::numeric_limits<int32_t>::min())
                                   : -int64_t(std::numeric_limits<int32_t>::max());
    int64_t acc = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        acc = acc * base - digit;
        // Checking after each digit keeps acc far from overflowing 64 bits. "2147483648" takes acc
        // to -2147483648, below the limit of -2147483647, and fails; with a minus sign the limit
        // is one lower and it passes.
        if (acc < limit)
            return false;
    }
    // Written only on success, so a failed call leaves the caller's value as it was.
    value = int32_t(negative ? acc : -acc);
    return true;
}

int32_t StrToInt(const std::string& text)
{
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(NotAnIntegerMessage(text));
    return value;
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}
