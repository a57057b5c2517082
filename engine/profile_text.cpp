/*
 * Both public functions split the text into lines, have Find turn the names into line indexes,
 * then read or edit the bytes at those lines' offsets. Lines and parsed views only point into the
 * text, so they hold just until it changes; ProfileWithValue therefore takes all it needs from
 * them before it edits. Reader and writer share one lookup, so the key that is read is also the
 * key that is replaced.
 */
#include "engine/profile_text.h"

#include "engine/text_case.h"

#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the file: [begin, end) is its text, [end, next) its line end.
struct Line {
    size_t begin;
    size_t end;
    size_t next;
    bool HasEnd() const { return next > end; }
};

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            lines.push_back({pos, text.size(), text.size()});
            break;
        }
        // The nl > pos test keeps an empty line from looking at the byte before its own start.
        // "a\r\nb" gives {0, 1, 3} and {3, 4, 4}; a text that ends in '\n' gets no empty line
        // after it.
        const size_t end = nl > pos && text[nl - 1] == '\r' ? nl - 1 : nl;
        lines.push_back({pos, end, nl + 1});
        pos = nl + 1;
    }
    return lines;
}

std::string_view TextOf(std::string_view text, const Line& line)
{
    return text.substr(line.begin, line.end - line.begin);
}

// The name of a section header line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const size_t close = line.find(']');
    // Without a ']' the count is npos and the rest of the line is the name, so "[Main" reads as
    // "Main". Text after the first ']' is ignored.
    return Trim(line.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKey(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return std::nullopt;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    // The first '=' splits the line: "a = b=c" is key "a" with value "b=c".
    return KeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

// Where a key stands in the file: the first section of that name and the
// first key of that name in it.
struct Place {
    int section = -1;  // header line, -1 when the section is missing
    int key = -1;      // key line, -1 when the key is missing
    int lastKey = -1;  // the section's last key line, -1 when it has none
};

Place Find(std::string_view text, const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Place place;
    for (int i = 0; i < int(lines.size()); ++i) {
        const std::string_view line = TextOf(text, lines[size_t(i)]);
        if (auto name = SectionName(line)) {
            // The next header ends the search even when it repeats the name, so a second section
            // of that name adds neither a key nor a lastKey.
            if (place.section >= 0)
                break;
            if (SameTextNoCase(*name, section))
                place.section = i;
            continue;
        }
        if (place.section < 0)
            continue;
        if (auto kv = ParseKey(line)) {
            place.lastKey = i;
            // The first match stays, while lastKey goes on moving to the end of the section.
            if (place.key < 0 && SameTextNoCase(kv->key, key))
                place.key = i;
        }
    }
    return place;
}

bool Storable(std::string_view name)
{
    return name.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::optional<std::string> ProfileValue(std::string_view text, std::string_view section, std::string_view key)
{
    const std::vector<Line> lines = SplitLines(text);
    const Place place = Find(text, lines, Trim(section), Trim(key));
    if (place.key < 0)
        return std::nullopt;
    // Find sets key only for a line that ParseKey accepted, so there is a result to dereference.
    std::string_view v = ParseKey(TextOf(text, lines[size_t(place.key)]))->value;
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, v.find('\0')));
}

std::optional<std::string> ProfileWithValue(std::string text, std::string_view section, std::string_view key,
                                            std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    // Names are trimmed before these checks, so a '\r' at either end is dropped while one inside
    // is refused. A ']' would end the section name early when read back, and a '=' would split the
    // key.
    if (!Storable(section) || section.find(']') != std::string_view::npos || key.empty() || !Storable(key) ||
        key.find('=') != std::string_view::npos || key.front() == ';' || key.front() == '[')
        return std::nullopt;
    value = value.substr(0, value.find_first_of("\r\n"));

    const std::vector<Line> lines = SplitLines(text);
    std::string eol = "\n";
    for (const Line& line : lines)
        if (line.HasEnd()) {
            // The first line end found decides what added lines use, even in a file that mixes
            // both kinds.
            eol = text.substr(line.end, line.next - line.end);
            break;
        }
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    const Place place = Find(text, lines, section, key);
    if (place.key >= 0) {
        // Only the value changes: the key keeps the name as the file spells it.
        const Line& line = lines[size_t(place.key)];
        const std::string fileKey(ParseKey(TextOf(text, line))->key);
        // The line end lies outside the replaced range and stays. Blanks around the key and '='
        // go: "  Key = 1" set to 2 becomes "Key=2".
        text.replace(line.begin, line.end - line.begin, fileKey + "=" + std::string(value));
    } else if (place.section >= 0) {
        // Adding after the last key, not at the section's end, leaves blank lines and comments
        // before the next header where they are.
        const Line& after = lines[size_t(place.lastKey >= 0 ? place.lastKey : place.section)];
        if (after.HasEnd())
            text.insert(after.next, keyLine + text.substr(after.end, after.next - after.end));
        else
            text.insert(after.next, eol + keyLine + eol);
    } else {
        // An unfinished last line is ended first, or the header would become part of it.
        if (!text.empty() && text.back() != '\n')
            text += eol;
        text += "[" + std::string(section) + "]" + eol + keyLine + eol;
    }
    return text;
}
