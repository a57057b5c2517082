#pragma once
// "Собрать ролик": Debian's ffmpeg, run as a child, encodes numbered frames
// into a clip beside them. The clip is written under a temporary name in the
// same folder and takes its own name only once ffmpeg has ended well, never
// over a file: a stopped or failed encode leaves nothing under that name,
// and the frames themselves are only read.
#include "renaming/clip_encode.h"

#include <cstdint>
#include <functional>
#include <string>

struct ClipOutcome {
    enum What {
        Built,      // the clip is in place under `name`
        Stopped,    // the user stopped it; nothing is left
        Failed,     // ffmpeg failed: `why` holds its last lines of error; nothing is left
        NotWritten, // the folder took no clip: `why` says why; nothing is left
        NoEncoder,  // ffmpeg is not installed
    } what = Failed;
    std::string name;     // Built: the clip's name in the frames' folder
    int64_t bytes = 0;    // Built: its size
    std::string why;      // Failed, NotWritten: why, in ffmpeg's or the system's words
};

// The first of "clip.mp4", "clip-2.mp4", "clip-3.mp4", … that names nothing in
// the folder (with the kind's extension). The clip may yet land under a later
// one, where another program takes this name meanwhile.
std::string FreeClipName(const std::string& folder, const std::string& extension);

// Builds the clip. `progress` hears the frames written so far, as ffmpeg
// reports them and about every 50 ms between; returning false stops the encode.
ClipOutcome BuildClip(const NumberedFrames& frames, const FrameRate& rate, ClipChoice choice,
                      const std::function<bool(uint64_t framesDone)>& progress);
