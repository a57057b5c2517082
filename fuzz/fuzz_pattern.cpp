// Name patterns with any bytes and any number: each '#' takes one digit of the
// number (a '-' and a digit where a negative number's place is negative),
// every other byte stays; the number checks and the suffix agree with their
// definitions.
//
// The input's first four bytes are the number, the rest the pattern.
#include "renaming/pattern.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Expect(bool holds)
{
    if (!holds)
        std::abort();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(int32_t))
        return 0;
    int32_t n;
    std::memcpy(&n, data, sizeof n);
    const std::string pattern(reinterpret_cast<const char*>(data) + sizeof n, size - sizeof n);

    const std::string name = ExpandPattern(pattern, n);
    // Read back to front: each '#' is the next digit of n, least significant first.
    int64_t rest = n;
    size_t at = name.size();
    for (size_t i = pattern.size(); i-- > 0;) {
        Expect(at > 0);
        if (pattern[i] != '#') {
            Expect(name[--at] == pattern[i]);
            continue;
        }
        const int64_t digit = rest % 10;
        rest /= 10;
        Expect(name[--at] == char('0' + (digit < 0 ? -digit : digit)));
        if (digit < 0)
            Expect(at > 0 && name[--at] == '-');
    }
    Expect(at == 0);

    Expect(IsDigitString(pattern) == (!pattern.empty() && std::all_of(pattern.begin(), pattern.end(), IsDigit)));

    const std::string suffix = ExtractSuffix(pattern);
    Expect(!suffix.empty() && suffix.front() == '.');
    const std::string tail = suffix.substr(1);
    Expect(tail.find_first_of("./\\") == std::string::npos);
    Expect(pattern.size() >= tail.size() && pattern.compare(pattern.size() - tail.size(), tail.size(), tail) == 0);
    Expect(tail.size() == pattern.size() || std::strchr("./\\", pattern[pattern.size() - tail.size() - 1]));
    return 0;
}
