/*
 * Packs items into NUL-ended bytes and unpacks them again: "a" and "bc" travel as five bytes.
 */
#include "engine/start_message.h"

std::string StartMessage(const std::vector<std::string>& items)
{
    std::string data;
    for (const std::string& item : items)
        data.append(item).push_back('\0');
    return data;
}

std::vector<std::string> ItemsOfStart(std::string_view data)
{
    std::vector<std::string> items;
    size_t start = 0;
    // Two NULs in a row give an empty item, which is kept.
    for (size_t end; (end = data.find('\0', start)) != std::string_view::npos; start = end + 1)
        if (end - start <= kMostItemBytes)
            items.emplace_back(data.substr(start, end - start));
    return items;
}
