/*
 * Words the findings about a job list as messages for the user. Each function returns an empty
 * string when there is nothing to tell, so a caller can test the result itself. The count gives
 * the size of the problem, while the disorder and extension messages also quote the first place
 * found as an example.
 */
#include "ren/findings_text.h"

#include "renaming/new_name.h"
#include "renaming/wording.h"

#include <algorithm>

std::string DisorderText(const std::vector<std::string_view>& entries, const Finding<size_t>& disorder)
{
    if (disorder.count == 0 || disorder.at.empty())
        return {};
    const size_t at = disorder.at.front();
    // Walks back from the entry out of order to the nearest one before it that carries a number,
    // passing over those without. If entries 0 and 2 carry numbers and 1 does not, a finding at 2
    // is paired with 0.
    size_t before = at;
    while (before > 0 && !CarriedNumber(entries[--before]))
        ;
    const std::string first(entries[at]), higher(entries[before]);
    if (disorder.count == 1)
        return Filled(
            Tr("Preview", "Номера идут не по порядку: «%1» стоит после «%2». Кадры лягут в ролик вперемешку."),
            {first, higher});
    return Filled(Tr("Preview", "Номера идут не по порядку: «%1» стоит после «%2», и таких мест %3. "
                                "Кадры лягут в ролик вперемешку."),
                  {first, higher, std::to_string(disorder.count)});
}

std::string OverflowText(const NamingOptions& naming, const Finding<size_t>& overflow)
{
    if (overflow.count == 0)
        return {};
    // The mask's width is its number of "#": "shot####" gives 4, so a number of five digits is too
    // long.
    const auto places = size_t(std::count(naming.pattern.begin(), naming.pattern.end(), '#'));
    return Filled(Tr("Preview", "Новые имена шире маски «%1»: у %2 номер длиннее %3, старшие цифры пропадут, "
                                "и имена повторят начало ряда."),
                  {naming.pattern, CountOf(overflow.count, Tr("Preview", "записи|записей|записей")),
                   CountOf(places, Tr("Preview", "знака|знаков|знаков"))});
}

std::string LostExtensionsText(const std::vector<std::string_view>& entries, const NamingOptions& naming,
                               const Finding<size_t>& lost)
{
    if (lost.count == 0 || lost.at.empty())
        return {};
    const size_t at = lost.at.front();
    const std::string entry(entries[at]);
    // The example name is built by NewName from the entry's own index and the list's last index, 9
    // for ten entries, so it follows the same naming options; if no name can be made, it is left
    // blank.
    const std::string newName = NewName(naming, int32_t(at), int32_t(entries.size()) - 1, entries[at]).value_or("");
    return Filled(Tr("Run", "Расширение пропадёт у %1: «%2» станет «%3». Программы перестанут узнавать "
                            "картинки в файлах без расширения. Чтобы расширения остались, отметьте «%4»."),
                  {CountOf(lost.count, Tr("Preview", "записи|записей|записей")), entry, newName,
                   Tr("Main window", "Хранить расширения")});
}
