#pragma once
// The new name of one job-list entry: the rule of a rename run, apart from
// the files it touches.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct NamingOptions {
    std::string pattern;         // "Маска:": each '#' one digit place
    int32_t firstNumber = 0;     // "Первое значение:"
    bool reverse = false;        // "Обратный порядок": the last entry gets the first number
    bool keepExtension = false;  // "Хранить расширения": the entry's ending is appended
};

// The name for the entry at index of a list whose last index is lastIndex.
// Its number is the first number plus the entry's place, counted from the end
// in reverse order; a number outside the 32-bit range gives no name, since a
// wrapped number would be another entry's name.
std::optional<std::string> NewName(const NamingOptions& options, int32_t index, int32_t lastIndex,
                                   std::string_view entry);
