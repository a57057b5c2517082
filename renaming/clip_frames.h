#pragma once
// The numbered frames a clip is built from: names of one folder that differ
// only in the number they carry, and those numbers. A hole is a number
// between the first and the last that no frame carries (a capture that
// dropped frames, or an entry a run could not rename).
#include "renaming/run_plan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct NumberedFrames {
    std::string folder;  // where the frames are, an absolute path; the clip goes beside them
    std::string prefix;  // a frame's name: prefix, number, suffix
    std::string suffix;
    size_t width = 0;    // every number written in this many digits, zero-padded; 0: in as many as it has
    std::vector<uint64_t> numbers;  // ascending, each once
    // Where a run renamed the frames of a capture, the numbers their old
    // names carried, one for each of `numbers`, ascending as they are: the
    // capture's own count, holes and all, which the clip follows. Empty
    // where the frames follow their own numbers.
    std::vector<uint64_t> captured;

    std::string NameOf(uint64_t number) const;
    // Where the frame `index` of `numbers` sits in the count the clip follows.
    uint64_t PlaceOf(size_t index) const { return captured.empty() ? numbers[index] : captured[index]; }
    // Numbers from the first frame's place to the last one's: the clip's
    // length when each hole holds the frame before it.
    uint64_t Span() const { return numbers.empty() ? 0 : PlaceOf(numbers.size() - 1) - PlaceOf(0) + 1; }
    uint64_t Missing() const { return Span() - numbers.size(); }
};

struct NumberedFramesReading {
    std::optional<NumberedFrames> frames;
    std::string refusal;  // when there are none: why, in the user's words
};

// Why ffmpeg may not be given these frames: a line break in the folder or a
// name would end a line of its list of frames and let it read files the job
// does not name. Empty when they may be given.
std::string LineBreakRefusal(const NumberedFrames& frames);

// The frames the last run left: the new names of its entries that `present`
// finds in the run's folder (a name relative to it, or absolute where the
// pattern made it so), numbered by the pattern's '#' places.
NumberedFramesReading FramesOfRun(const RunPlan& plan, const std::function<bool(const std::string& path)>& present);

// The job list's entries as frames already numbered in place: each entry
// carries its number where the first one does (list_findings.h), between
// the same letters.
NumberedFramesReading FramesInPlace(const std::string& folder, const std::vector<std::string_view>& entries);
