#include "renaming/clip_encode.h"

#include "renaming/clip_command.h"
#include "renaming/wording.h"

#include <algorithm>
#include <charconv>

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
    return frames.Missing() != 0 || !Ascii(frames.prefix) || !Ascii(frames.suffix);
}

bool NamesBreakFrameList(const NumberedFrames& frames)
{
    const auto breaks = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    return breaks(frames.folder) || breaks(frames.prefix) || breaks(frames.suffix);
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
        const uint64_t slot = holdHoles ? numbers[i] - numbers[0] : i;
        const uint64_t next = holdHoles ? numbers[i + 1] - numbers[0] : i + 1;
        const uint64_t lasts = MicrosecondsAt(next, rate) - MicrosecondsAt(slot, rate);
        line = "duration " + std::to_string(lasts / 1000000) + "." +
               std::to_string(1000000 + lasts % 1000000).substr(1);
        write(line);
    }
}

std::vector<std::string> EncodeArguments(const NumberedFrames& frames, const FrameRate& rate, ClipChoice choice,
                                         const std::string& list, const std::string& output)
{
    const std::string ratio = RateRatio(rate);
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error", "-y"};
    if (ReadsFrameList(frames)) {
        args.insert(args.end(), {"-f", "concat", "-safe", "0", "-i", list});
    } else {
        const std::string number = frames.width ? "%0" + std::to_string(frames.width) + "d" : std::string("%d");
        // "./" keeps a name with a ':' from being taken for a protocol.
        args.insert(args.end(), {"-framerate", ratio, "-start_number", std::to_string(frames.numbers.front()), "-f",
                                 "image2", "-i",
                                 "./" + PercentEscaped(frames.prefix) + number + PercentEscaped(frames.suffix)});
    }
    // The fps filter puts every frame on the clip's own time base and fills
    // a held hole with the frame before it.
    std::string filter = "fps=" + ratio;
    if (choice.kind == ClipKind::Sharing) {
        // 4:2:0 colours need even sides; a frame with an odd side gets a black line.
        filter += ",pad=ceil(iw/2)*2:ceil(ih/2)*2";
        args.insert(args.end(), {"-vf", filter, "-fps_mode", "passthrough", "-c:v", "libx264", "-preset", "medium",
                                 "-crf", "18", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"});
    } else {
        args.insert(args.end(),
                    {"-vf", filter, "-fps_mode", "passthrough", "-c:v", "ffv1", "-level", "3", "-f", "matroska"});
    }
    args.insert(args.end(), {"-progress", "pipe:1", "-nostats", "./" + output});
    return args;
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
