// Profile text as any file might hold it: reading never fails, and setting a
// key gives that key the value a fresh file would, changes no other key, and
// changes nothing more when done again.
//
// The input is split at 0x1F bytes into the section, the key, the value,
// another key of the same section, and the file's text.
#include "engine/profile_text.h"
#include "engine/text_case.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view Take(std::string_view& input)
{
    const size_t cut = input.find('\x1f');
    const std::string_view field = input.substr(0, cut);
    input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + 1);
    return field;
}

std::string_view Trim(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

void Expect(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view section = Take(input);
    const std::string_view key = Take(input);
    const std::string_view value = Take(input);
    const std::string_view otherKey = Take(input);
    const std::string_view text = input;

    const std::optional<std::string> otherBefore = ProfileValue(text, section, otherKey);
    const std::optional<std::string> changed = ProfileWithValue(std::string(text), section, key, value);
    const std::optional<std::string> fresh = ProfileWithValue(std::string(), section, key, value);
    Expect(changed.has_value() == fresh.has_value());
    if (!changed)
        return 0;
    Expect(ProfileValue(*changed, section, key) == ProfileValue(*fresh, section, key));
    Expect(ProfileValue(*changed, section, key).has_value());
    Expect(ProfileWithValue(*changed, section, key, value) == changed);
    if (!SameTextNoCase(Trim(otherKey), Trim(key)))
        Expect(ProfileValue(*changed, section, otherKey) == otherBefore);
    return 0;
}
