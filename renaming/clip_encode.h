#pragma once
// How ffmpeg turns numbered frames into a clip: its arguments, the list of
// frames it reads where the numbers have holes, the progress it reports, and
// the words about the clip's length. Pure: nothing is run here.
#include "renaming/clip_frames.h"
#include "renaming/frame_rate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// For sharing: H.264 in MP4, in the 4:2:0 colours players take. For editing:
// lossless FFV1 in Matroska.
enum class ClipKind { Sharing, Editing };

struct ClipChoice {
    ClipKind kind = ClipKind::Sharing;
    // Each missing number shows the frame before it, so the clip is as long
    // as the numbers say and keeps its sync with sound.
    bool holdHoles = true;
    // A frame of another size than the first is fitted into the first's,
    // its aspect kept; without, such a frame ends the build, named.
    bool fitSizes = false;
};

struct FrameSize {
    uint64_t width = 0, height = 0;
    bool operator==(const FrameSize&) const = default;
};

// ".mp4" or ".mkv".
std::string ClipExtension(ClipKind kind);

// The rate as ffmpeg takes it exactly: "30000/1001", "2997/100", "25/1".
std::string RateRatio(const FrameRate& rate);

// How many frames the clip has.
uint64_t FramesInClip(const NumberedFrames& frames, bool holdHoles);

// Whether ffmpeg reads the frames from a list rather than by its numbered
// image reader, which ends at the first missing number and takes its name
// pattern as text: where the numbers have holes, a name is not plain ASCII,
// or a number is beyond the reader's count.
bool ReadsFrameList(const NumberedFrames& frames);

// The list (ffmpeg's concat format), one line at a time: each frame by its
// absolute path, read at the clip's rate, lasting until the next frame's
// number when holes are held, one frame when not. Durations are whole
// microseconds, each rounded from the exact start of the next frame, so the
// rounding never adds up over a long clip.
void WriteFrameList(const NumberedFrames& frames, const FrameRate& rate, bool holdHoles,
                    const std::function<void(std::string_view line)>& write);

// What follows "ffmpeg". The frames' folder is ffmpeg's working directory;
// `output` is a name there, `list` the frame list's path when the frames are
// read from one. Progress comes on the standard output as key=value lines,
// errors alone on the standard error.
// `size` is the first frame's, which the others are fitted into where the
// choice says so. ffmpeg's log (level-tagged) tells each frame it reads.
std::vector<std::string> EncodeArguments(const NumberedFrames& frames, const FrameRate& rate, ClipChoice choice,
                                         const std::string& list, const std::string& output,
                                         FrameSize size = {});

// Whether the frames are JPEG pictures, whose colours use the full range.
bool FullRangeFrames(const NumberedFrames& frames);

// Where each frame sits in the clip: its slot, counted in the clip's frames
// from the first frame's.
uint64_t SlotOf(const NumberedFrames& frames, size_t index, bool holdHoles);

// ffmpeg's log, read a line at a time: every frame read (its time in the
// input, so its slot, and its size) and the lines that tell of errors.
class EncodeLog {
public:
    EncodeLog(const FrameRate& rate) : rate_(rate) {}
    void Read(std::string_view line);

    // Slots of the frames read, in the order read.
    const std::vector<uint64_t>& Slots() const { return slots_; }
    FrameSize FirstSize() const { return first_; }
    // The slot of the first frame read whose size is not the first's; none: -1.
    int64_t OtherSizeAt() const { return otherAt_; }
    FrameSize OtherSize() const { return other_; }
    // The error lines, the last few kilobytes of them.
    const std::string& Errors() const { return errors_; }

private:
    FrameRate rate_;
    int64_t timeBaseNum_ = 0, timeBaseDen_ = 0;
    std::vector<uint64_t> slots_;
    FrameSize first_, other_;
    int64_t otherAt_ = -1;
    std::string errors_;
};

// The frames of the plan that ffmpeg did not read, by the slots it read.
std::vector<uint64_t> UnreadNumbers(const NumberedFrames& frames, bool holdHoles, const std::vector<uint64_t>& slots);

// A clip's length as a clock shows it: "0:04.004", "1:02:03.500".
std::string ClipLength(uint64_t frames, const FrameRate& rate);

// Where the numbers have holes, how much shorter the clip is with the frames
// back to back; empty where they have none.
std::string ShorterWithoutHolding(const NumberedFrames& frames, const FrameRate& rate);

// ffmpeg's -progress report, read a line at a time.
struct EncodeProgress {
    uint64_t frames = 0;  // frames written so far
    bool ended = false;   // the report's last block came

    void Read(std::string_view line);
};
