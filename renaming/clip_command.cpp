#include "renaming/clip_command.h"

#include "renaming/frame_rate.h"
#include "renaming/wording.h"

namespace {

// The clip is named after what the frames share: the pattern's letters
// without its digit places, trimmed of the separators that stood beside them.
std::string ClipName(const std::string& prefix, const std::string& suffix)
{
    std::string base = prefix + suffix;
    const size_t slash = base.rfind('/');
    if (slash != std::string::npos)
        base.erase(0, slash + 1);
    const char* separators = " ._-";
    const size_t first = base.find_first_not_of(separators);
    base = first == std::string::npos ? std::string() : base.substr(first, base.find_last_not_of(separators) - first + 1);
    return (base.empty() ? "clip" : base) + ".mp4";
}

}  // namespace

std::string PercentEscaped(const std::string& literal)
{
    std::string out;
    for (char c : literal) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

std::string ShellQuoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

ClipCommand FfmpegCommand(const ClipFrames& frames, const std::string& frameRate)
{
    const size_t firstPlace = frames.pattern.find('#');
    if (firstPlace == std::string::npos)
        return {{}, Tr("Clip command", "В маске нет ни одного знака #.")};
    const size_t afterPlaces = frames.pattern.find_first_not_of('#', firstPlace);
    const size_t width = (afterPlaces == std::string::npos ? frames.pattern.size() : afterPlaces) - firstPlace;
    if (afterPlaces != std::string::npos && frames.pattern.find('#', afterPlaces) != std::string::npos)
        return {{}, Tr("Clip command",
                       "Знаки # в маске стоят не подряд: ffmpeg понимает номер кадра только одним куском.")};
    const FrameRateReading rate = ReadFrameRate(frameRate);
    if (!rate.rate)
        return {{}, rate.refusal};
    if (frames.count < 1 || frames.firstNumber < 0)
        return {{}, Tr("Clip command", "В последнем переименовании нет кадров с номерами.")};
    // Numbers wider than their places lose their high digits, so the frames
    // would not follow one another in name order.
    int64_t limit = 1;
    for (size_t i = 0; i < width && limit <= INT32_MAX; ++i)
        limit *= 10;
    if (int64_t(frames.firstNumber) + frames.count - 1 >= limit)
        return {{}, Filled(Tr("Clip command", "Номера кадров не помещаются в %1 знак(а) маски."),
                           {std::to_string(width)})};

    const std::string prefix = frames.pattern.substr(0, firstPlace);
    const std::string suffix = afterPlaces == std::string::npos ? std::string() : frames.pattern.substr(afterPlaces);
    const std::string input = PercentEscaped(prefix) + "%0" + std::to_string(width) + "d" +
                              PercentEscaped(suffix + frames.extension);

    std::string command = "cd " + ShellQuoted(frames.folder) + " && ffmpeg -framerate " + rate.rate->forFfmpeg;
    // Always named when not 0: image2 otherwise starts from the lowest number
    // it finds among 0 to 4, which may be a stray frame of an older run.
    if (frames.firstNumber != 0)
        command += " -start_number " + std::to_string(frames.firstNumber);
    // Named, since ffmpeg picks the image-sequence reader by the input's
    // ending, and frames renamed without their extensions have none.
    command += " -f image2 -i " + ShellQuoted(input) + " -pix_fmt yuv420p " + ShellQuoted(ClipName(prefix, suffix));
    return {command, {}};
}
