/*
 * Gathers a clip's frames from one of two sources, the entries of a rename plan or the names
 * listed for a folder, and hands back either the frames or a refusal in the user's words. Both
 * ways in work out the folder and the letters before the number, pass the names one by one to a
 * collector, and take its result at the end. The collector keeps the first refusal it meets and
 * leaves what depends on the whole set, such as mixed widths and repeated numbers, to that last
 * step. Frames handed back have at least one number, and their numbers ascend without repeats.
 */
#include "renaming/clip_frames.h"

#include "renaming/list_findings.h"
#include "renaming/pattern.h"
#include "renaming/wording.h"

#include <algorithm>

namespace {

// Gathers the numbers of names that read prefix, digits, suffix. The first
// name decides the suffix, and the width where none is given: digits written
// at one width, or without leading zeros at any.
class FrameCollector {
public:
    // A width of 0 means none is given, so Take works it out from the digits seen; any other width
    // is demanded of each name.
    FrameCollector(std::string folder, std::string prefix, size_t width)
    {
        frames_.folder = std::move(folder);
        frames_.prefix = std::move(prefix);
        frames_.width = width;
        widthGiven_ = width != 0;
    }

    void Add(std::string_view name, std::optional<uint64_t> captured = std::nullopt)
    {
        // One name without a capture number gives up the capture's count for the whole set. While
        // nothing is refused, captured_ and the numbers grow together, so equal indexes mean the
        // same frame.
        if (captured)
            captured_.push_back(*captured);
        else
            capturedKnown_ = false;
        if (!refusal_.empty())
            return;
        const std::string_view prefix = frames_.prefix;
        // substr throws when its start is past the end, so a name shorter than the prefix is cut
        // to nothing here and refused by starts_with below.
        const std::string_view rest = name.substr(std::min(name.size(), prefix.size()));
        const size_t digits =
            size_t(std::find_if(rest.begin(), rest.end(), [](char c) { return c < '0' || c > '9'; }) - rest.begin());
        if (frames_.numbers.empty())
            frames_.suffix = std::string(rest.substr(digits));
        // Nineteen digits reach at most 9999999999999999999, which fits 64 unsigned bits; twenty
        // might not. With a given width of 2, a name numbered 100 is refused rather than read as a
        // wider number.
        if (!name.starts_with(prefix) || digits == 0 || digits > 19 || rest.substr(digits) != frames_.suffix ||
            (widthGiven_ && digits != frames_.width)) {
            refusal_ = Filled(
                Tr("Clip", "«%1» не похож на остальные кадры: у них общие буквы и номер на одном месте."), {name});
            return;
        }
        widest_ = std::max(widest_, digits);
        narrowest_ = std::min(narrowest_, digits);
        // A lone "0" does not count as padded, so frames written 0 to 10 are accepted.
        padded_ = padded_ || (digits > 1 && rest[0] == '0');
        uint64_t value = 0;
        for (char c : rest.substr(0, digits))
            value = value * 10 + uint64_t(c - '0');
        frames_.numbers.push_back(value);
    }

    NumberedFramesReading Take()
    {
        if (!refusal_.empty())
            return {std::nullopt, refusal_};
        if (frames_.numbers.empty())
            return {std::nullopt, Tr("Clip", "Кадров нет: ни одного файла с номером.")};
        if (!widthGiven_) {
            // Numbers of one width are read as written, zeros and all; of
            // several widths only when none is padded ("shot9", "shot10").
            if (widest_ != narrowest_ && padded_)
                return {std::nullopt, Tr("Clip", "Номера кадров записаны то с нулями впереди, то без них.")};
            // 08, 09, 10 give width 2; 9, 10 give 0, which NameOf writes unpadded; 9, 010 were
            // refused just above.
            frames_.width = widest_ == narrowest_ ? widest_ : 0;
        }
        std::vector<uint64_t>& numbers = frames_.numbers;
        // Has to come before the numbers are sorted, while captured_ still matches them index by
        // index. New numbers 1, 2, 3 with captures 10, 12, 15 keep the captures; with 12, 10, 15
        // the captured list stays empty and the frames are still accepted.
        if (capturedKnown_ && captured_.size() == numbers.size()) {
            // The capture's count serves only where it runs as the new numbers
            // do: each frame later in both.
            std::vector<std::pair<uint64_t, uint64_t>> pairs;
            for (size_t i = 0; i < numbers.size(); ++i)
                pairs.emplace_back(numbers[i], captured_[i]);
            std::sort(pairs.begin(), pairs.end());
            bool ascending = true;
            for (size_t i = 1; i < pairs.size() && ascending; ++i)
                ascending = pairs[i].second > pairs[i - 1].second;
            if (ascending)
                for (const auto& [number, place] : pairs)
                    frames_.captured.push_back(place);
        }
        if (!std::is_sorted(numbers.begin(), numbers.end()))
            std::sort(numbers.begin(), numbers.end());
        // adjacent_find compares neighbours only, so it relies on the sort above.
        const auto twice = std::adjacent_find(numbers.begin(), numbers.end());
        if (twice != numbers.end())
            return {std::nullopt, Filled(Tr("Clip", "Номер %1 носят два кадра."), {std::to_string(*twice)})};
        if (std::string why = LineBreakRefusal(frames_); !why.empty())
            return {std::nullopt, why};
        // The frames are moved out, so a collector can be taken from once.
        return {std::move(frames_), {}};
    }

private:
    NumberedFrames frames_;
    bool widthGiven_ = false;
    // narrowest_ starts at the largest value so that the first accepted name sets it.
    size_t widest_ = 0, narrowest_ = SIZE_MAX;
    bool padded_ = false;
    std::string refusal_;
    std::vector<uint64_t> captured_;
    bool capturedKnown_ = true;
};

bool BreaksLine(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name as the user can read it in one line: its breaks shown as a sign.
std::string Shown(std::string_view text)
{
    std::string shown;
    for (char c : text)
        shown += c == '\n' || c == '\r' ? std::string("⏎") : std::string(1, c);
    return shown;
}

}  // namespace

std::string LineBreakRefusal(const NumberedFrames& frames)
{
    if (BreaksLine(frames.folder))
        return Filled(Tr("Clip", "В пути к папке «%1» есть перевод строки: ffmpeg прочёл бы не те файлы."),
                      {Shown(frames.folder)});
    // The message quotes the first frame's name, so there must be a number to build it from.
    if ((BreaksLine(frames.prefix) || BreaksLine(frames.suffix)) && !frames.numbers.empty())
        return Filled(Tr("Clip", "В имени кадра «%1» есть перевод строки: ffmpeg прочёл бы не те файлы."),
                      {Shown(frames.NameOf(frames.numbers.front()))});
    return {};
}

std::string NumberedFrames::NameOf(uint64_t number) const
{
    // The width is a minimum: at width 4, 7 becomes 0007 while 12345 stays whole.
    std::string digits = std::to_string(number);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return prefix + digits + suffix;
}

NumberedFramesReading FramesOfRun(const RunPlan& plan, const std::function<bool(const std::string& path)>& present)
{
    const std::string& pattern = plan.header.naming.pattern;
    const size_t firstPlace = pattern.find('#');
    if (firstPlace == std::string::npos)
        return {std::nullopt, Tr("Clip command", "В маске нет ни одного знака #.")};
    // A mask ending in '#' gives npos, brought down to the mask's size so that the width is a
    // plain difference: "shot_###" gives 8 - 5 = 3.
    const size_t afterPlaces = std::min(pattern.find_first_not_of('#', firstPlace), pattern.size());
    if (pattern.find('#', afterPlaces) != std::string::npos)
        return {std::nullopt, Tr("Clip command",
                                 "Знаки # в маске стоят не подряд: ffmpeg понимает номер кадра только одним куском.")};
    // A pattern with a folder part puts the frames in that folder.
    std::string folder = plan.header.folder;
    std::string prefix = pattern.substr(0, firstPlace);
    if (const size_t slash = prefix.rfind('/'); slash != std::string::npos) {
        // For "/##" the slash is at 0, and the minimum length of 1 keeps "/" as the folder instead
        // of an empty one. With the run in /a, "day/f##" gives folder /a/day and prefix "f".
        folder = prefix[0] == '/' ? prefix.substr(0, std::max<size_t>(slash, 1))
                                  : folder + "/" + prefix.substr(0, slash);
        prefix.erase(0, slash + 1);
    }
    FrameCollector frames(folder, prefix, afterPlaces - firstPlace);
    // The old names, where each carries a number between the same letters
    // as the first: the capture's count.
    std::optional<std::pair<std::string, std::string>> oldLetters;
    const auto capturedOf = [&](const std::string& oldName) -> std::optional<uint64_t> {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        const std::string_view name = std::string_view(oldName).substr(oldName.rfind('/') + 1);
        const std::optional<CarriedRun> run = FindCarriedRun(name);
        if (!run)
            return std::nullopt;
        std::pair<std::string, std::string> letters{std::string(name.substr(0, run->begin)),
                                                    std::string(name.substr(run->end))};
        // Absent frames are skipped before this is called, so the letters come from the first
        // present frame whose old name carries a number.
        if (!oldLetters)
            oldLetters = letters;
        if (*oldLetters != letters)
            return std::nullopt;
        return run->value;
    };
    for (const PlannedEntry& entry : plan.entries) {
        if (entry.newName.empty())
            continue;
        const std::string path =
            entry.newName[0] == '/' ? entry.newName : plan.header.folder + "/" + entry.newName;
        // A frame no longer there is left out without a refusal; its number becomes a hole.
        if (!present(path))
            continue;
        const size_t slash = entry.newName.rfind('/');
        frames.Add(slash == std::string::npos ? std::string_view(entry.newName)
                                              : std::string_view(entry.newName).substr(slash + 1),
                   capturedOf(entry.oldName));
    }
    NumberedFramesReading reading = frames.Take();
    if (!reading.frames && plan.entries.empty())
        reading.refusal = Tr("Clip command", "В последнем переименовании нет кадров с номерами.");
    return reading;
}

NumberedFramesReading FramesInPlace(const std::string& folder, const std::vector<std::string_view>& entries)
{
    // The first name with a number decides the frames' letters; a name
    // without one before it is a file that is no frame, and is named.
    size_t at = 0;
    std::optional<CarriedRun> first;
    while (at < entries.size() && !(first = FindCarriedRun(entries[at])))
        ++at;
    if (!first)
        return {std::nullopt, Tr("Clip", "Кадров нет: ни одного файла с номером.")};
    FrameCollector frames(folder, std::string(entries[at].substr(0, first->begin)), 0);
    // Starts again at the first entry, not at the one found, so the names passed over by the
    // search meet the collector's checks too.
    for (std::string_view entry : entries)
        frames.Add(entry);
    return frames.Take();
}
