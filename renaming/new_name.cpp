/*
 * Turns an entry's place in the list into a number, expands the pattern with it and optionally
 * appends the entry's suffix.
 */
#include "renaming/new_name.h"

#include "renaming/pattern.h"

#include <limits>

std::optional<std::string> NewName(const NamingOptions& options, int32_t index, int32_t lastIndex,
                                   std::string_view entry)
{
    const int64_t place = options.reverse ? int64_t(lastIndex) - index : int64_t(index);
    // Summed in 64 bits so the range check sees an overflow; reversed, index 1 with last index 4
    // and first number 10 gives 13.
    const int64_t number = int64_t(options.firstNumber) + place;
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    std::string name = ExpandPattern(options.pattern, int32_t(number));
    if (options.keepExtension)
        name += ExtractSuffix(entry);
    return name;
}
