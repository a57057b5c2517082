#include "ren/findings_text.h"

#include <algorithm>

std::vector<std::string_view> EntriesOf(const TCustomListBox& list)
{
    std::vector<std::string_view> entries(size_t(list.Count()));
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = list.ItemView(int(i));
    return entries;
}

std::string CountOf(size_t n, const char* one, const char* few, const char* many)
{
    const size_t lastTwo = n % 100, last = n % 10;
    const char* word = lastTwo >= 11 && lastTwo <= 14 ? many : last == 1 ? one : last >= 2 && last <= 4 ? few : many;
    return std::to_string(n) + " " + word;
}

std::string DisorderText(const std::vector<std::string_view>& entries, const Finding<size_t>& disorder)
{
    if (disorder.count == 0 || disorder.at.empty())
        return {};
    const size_t at = disorder.at.front();
    size_t before = at;
    while (before > 0 && !CarriedNumber(entries[--before]))
        ;
    std::string text = "Номера идут не по порядку: «" + std::string(entries[at]) + "» стоит после «" +
                       std::string(entries[before]) + "»";
    if (disorder.count > 1)
        text += ", и таких мест " + std::to_string(disorder.count);
    return text + ". Кадры лягут в ролик вперемешку.";
}

std::string OverflowText(const NamingOptions& naming, const Finding<size_t>& overflow)
{
    if (overflow.count == 0)
        return {};
    const auto places = size_t(std::count(naming.pattern.begin(), naming.pattern.end(), '#'));
    return "Новые имена шире маски «" + naming.pattern + "»: у " + CountOf(overflow.count, "записи", "записей", "записей") +
           " номер длиннее " + CountOf(places, "знака", "знаков", "знаков") +
           ", старшие цифры пропадут, и имена повторят начало ряда.";
}
