#include "renaming/clip_encode.h"

#include "renaming/clip_command.h"
#include "renaming/wording.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

using Wide = unsigned __int128;

Wide Numerator(const FrameRate& rate)
{
    return Wide(uint64_t(rate.whole)) * rate.denominator + rate.fraction;
}

// Microseconds from the clip's start to the start of its frame `slot`, rounded.
uint64_t MicrosecondsAt(uint64_t slot, const FrameRate& rate)
{
    const Wide numerator = Numerator(rate);
    return uint64_t((Wide(slot) * rate.denominator * 1000000 + numerator / 2) / numerator);
}

std::string WideText(Wide value)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

bool Ascii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x1f && c < 0x7f; });
}

std::string TwoDigits(uint64_t n)
{
    std::string digits = std::to_string(n);
    if (digits.size() < 2)
        digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

std::string ClipExtension(ClipKind kind)
{
    return kind == ClipKind::Sharing ? ".mp4" : ".mkv";
}

std::string RateRatio(const FrameRate& rate)
{
    // ffmpeg keeps a rate as a ratio of 32-bit numbers; a rate typed with
    // more precision goes as typed, for ffmpeg to approximate.
    const Wide numerator = Numerator(rate);
    if (numerator > INT32_MAX || rate.denominator > INT32_MAX)
        return rate.forFfmpeg;
    return WideText(numerator) + "/" + std::to_string(rate.denominator);
}

uint64_t FramesInClip(const NumberedFrames& frames, bool holdHoles)
{
    return holdHoles ? frames.Span() : frames.numbers.size();
}

bool ReadsFrameList(const NumberedFrames& frames)
{
    // ffmpeg's image reader counts frames in a 32-bit number.
    const bool ownHoles = !frames.numbers.empty() &&
                          frames.numbers.back() - frames.numbers.front() + 1 != frames.numbers.size();
    return frames.Missing() != 0 || ownHoles || !Ascii(frames.prefix) || !Ascii(frames.suffix) ||
           (!frames.numbers.empty() && frames.numbers.back() > uint64_t(INT32_MAX));
}

void WriteFrameList(const NumberedFrames& frames, const FrameRate& rate, bool holdHoles,
                    const std::function<void(std::string_view line)>& write)
{
    const std::string framerate = "option framerate " + RateRatio(rate);
    const std::string folder = frames.folder == "/" ? std::string() : frames.folder;
    write("ffconcat version 1.0");
    const std::vector<uint64_t>& numbers = frames.numbers;
    std::string line;
    for (size_t i = 0; i < numbers.size(); ++i) {
        line = "file " + ShellQuoted(folder + "/" + frames.NameOf(numbers[i]));
        write(line);
        // Each picture is read as one frame at the clip's rate, so its time
        // is counted in the clip's own frames.
        write(framerate);
        if (i + 1 == numbers.size())
            break;
        const uint64_t slot = SlotOf(frames, i, holdHoles);
        const uint64_t next = SlotOf(frames, i + 1, holdHoles);
        const uint64_t lasts = MicrosecondsAt(next, rate) - MicrosecondsAt(slot, rate);
        line = "duration " + std::to_string(lasts / 1000000) + "." +
               std::to_string(1000000 + lasts % 1000000).substr(1);
        write(line);
    }
}

std::vector<std::string> EncodeArguments(const NumberedFrames& frames, const FrameRate& rate, ClipChoice choice,
                                         const std::string& list, const std::string& output, FrameSize size)
{
    const std::string ratio = RateRatio(rate);
    // The level of each line of the log tells errors from the frames read.
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "level+info", "-y"};
    // A frame of another size goes on through the same filters, the rate's
    // among them, rather than starting them afresh (which loses a frame and
    // shifts every later one).
    args.insert(args.end(), {"-reinit_filter", "0"});
    if (ReadsFrameList(frames)) {
        // The list names every frame by its absolute path (which a "safe"
        // list refuses); ffmpeg may open nothing but local files from it.
        args.insert(args.end(), {"-f", "concat", "-safe", "0", "-protocol_whitelist", "file", "-i", list});
    } else {
        const std::string number = frames.width ? "%0" + std::to_string(frames.width) + "d" : std::string("%d");
        // A plain numbered sequence: no letter of a name is read as a pattern
        // of several. "./" keeps a name with a ':' from being taken for a protocol.
        args.insert(args.end(), {"-framerate", ratio, "-start_number", std::to_string(frames.numbers.front()), "-f",
                                 "image2", "-pattern_type", "sequence", "-protocol_whitelist", "file", "-i",
                                 "./" + PercentEscaped(frames.prefix) + number + PercentEscaped(frames.suffix)});
    }
    // showinfo tells each frame as it is read, before anything is made of it.
    // The fps filter puts every frame on the clip's own time base and fills
    // a held hole with the frame before it.
    std::string filter = "showinfo=checksum=0,";
    if (choice.fitSizes && size.width && size.height) {
        const std::string w = std::to_string(size.width), h = std::to_string(size.height);
        filter += "scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease,pad=" + w + ":" + h +
                  ":(ow-iw)/2:(oh-ih)/2,setsar=1,";
    }
    filter += "fps=" + ratio;
    if (choice.kind == ClipKind::Sharing) {
        // 4:2:0 colours need even sides; a frame with an odd side gets a black line.
        // Players take HD video as BT.709, so its colours are made and tagged so.
        filter += ",pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
        args.insert(args.end(), {"-vf", filter, "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "medium",
                                 "-crf", "18", "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries",
                                 "bt709", "-color_trc", "bt709", "-color_range", "tv", "-movflags", "+faststart", "-f",
                                 "mp4"});
    } else {
        // A JPEG holds its colours in the full range, which FFV1 keeps as it
        // is only when told: otherwise they are squeezed into the narrow one.
        if (FullRangeFrames(frames)) {
            filter += ",scale=in_range=full:out_range=full";
            args.insert(args.end(), {"-vf", filter, "-color_range", "pc"});
        } else {
            args.insert(args.end(), {"-vf", filter});
        }
        args.insert(args.end(), {"-fps_mode", "passthrough", "-c:v", "ffv1", "-level", "3", "-f", "matroska"});
    }
    args.insert(args.end(), {"-progress", "pipe:1", "-nostats", "./" + output});
    return args;
}

bool FullRangeFrames(const NumberedFrames& frames)
{
    std::string suffix = frames.suffix;
    for (char& c : suffix)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return suffix.ends_with(".jpg") || suffix.ends_with(".jpeg");
}

uint64_t SlotOf(const NumberedFrames& frames, size_t index, bool holdHoles)
{
    return holdHoles ? frames.PlaceOf(index) - frames.PlaceOf(0) : index;
}

namespace {

// The number after `key` in the line, where the line has it.
std::optional<int64_t> NumberAfter(std::string_view line, std::string_view key)
{
    const size_t at = line.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(at + key.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

}  // namespace

void EncodeLog::Read(std::string_view line)
{
    constexpr size_t kErrorsKept = 4096;
    if (line.find("Parsed_showinfo_") != std::string_view::npos) {
        if (line.find("config in time_base:") != std::string_view::npos) {
            timeBaseNum_ = NumberAfter(line, "time_base:").value_or(0);
            timeBaseDen_ = NumberAfter(line, "time_base: " + std::to_string(timeBaseNum_) + "/").value_or(0);
            return;
        }
        const std::optional<int64_t> n = NumberAfter(line, "] n:");
        const std::optional<int64_t> pts = NumberAfter(line, " pts:");
        if (!n || !pts || timeBaseDen_ <= 0)
            return;
        // The frame's time in the clip's frames, to the nearest.
        const Wide num = Wide(uint64_t(std::max<int64_t>(*pts, 0))) * uint64_t(timeBaseNum_) * Numerator(rate_);
        const Wide den = Wide(uint64_t(timeBaseDen_)) * rate_.denominator;
        slots_.push_back(uint64_t((num + den / 2) / den));
        FrameSize size;
        if (const size_t at = line.find(" s:"); at != std::string_view::npos) {
            size.width = uint64_t(NumberAfter(line, " s:").value_or(0));
            size.height = uint64_t(NumberAfter(line.substr(at), "x").value_or(0));
        }
        if (slots_.size() == 1)
            first_ = size;
        else if (otherAt_ < 0 && !(size == first_)) {
            otherAt_ = int64_t(slots_.back());
            other_ = size;
        }
        return;
    }
    // Warnings are left out: ffmpeg warns of things that harm no clip (a
    // JPEG's pixel format, say); a frame it lost shows in the frames read.
    for (std::string_view level : {"[error] ", "[fatal] ", "[panic] "}) {
        if (const size_t at = line.find(level); at != std::string_view::npos) {
            errors_.append(line.substr(0, at)).append(line.substr(at + level.size())).append("\n");
            if (errors_.size() > kErrorsKept)
                errors_.erase(0, errors_.size() - kErrorsKept);
            return;
        }
    }
}

std::vector<uint64_t> UnreadNumbers(const NumberedFrames& frames, bool holdHoles, const std::vector<uint64_t>& slots)
{
    std::vector<uint64_t> read = slots;
    std::sort(read.begin(), read.end());
    std::vector<uint64_t> unread;
    for (size_t i = 0; i < frames.numbers.size(); ++i)
        if (!std::binary_search(read.begin(), read.end(), SlotOf(frames, i, holdHoles)))
            unread.push_back(frames.numbers[i]);
    return unread;
}

std::string ClipLength(uint64_t frames, const FrameRate& rate)
{
    const uint64_t ms = MicrosecondsAt(frames, rate) / 1000;
    const uint64_t seconds = ms / 1000, minutes = seconds / 60, hours = minutes / 60;
    std::string text = hours ? std::to_string(hours) + ":" + TwoDigits(minutes % 60) : std::to_string(minutes);
    const std::string millis = std::to_string(1000 + ms % 1000).substr(1);
    return text + ":" + TwoDigits(seconds % 60) + "." + millis;
}

std::string ShorterWithoutHolding(const NumberedFrames& frames, const FrameRate& rate)
{
    if (frames.Missing() == 0)
        return {};
    return Filled(Tr("Clip", "Без этого ролик будет короче на %1 (%2): %3 вместо %4."),
                  {CountOf(size_t(frames.Missing()), Tr("Clip", "кадр|кадра|кадров")),
                   ClipLength(frames.Missing(), rate), ClipLength(frames.numbers.size(), rate),
                   ClipLength(frames.Span(), rate)});
}

void EncodeProgress::Read(std::string_view line)
{
    if (line.starts_with("frame=")) {
        uint64_t value = 0;
        const std::string_view digits = line.substr(6);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc())
            frames = value;
    } else if (line == "progress=end") {
        ended = true;
    }
}
