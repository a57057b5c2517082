#pragma once
// The ffmpeg command that turns a run's numbered frames into a clip, as a
// line for a POSIX shell. Pure: it is built from the run's plan and the
// "Framerate" text, and nothing is run.
#include <cstdint>
#include <string>

struct ClipFrames {
    std::string folder;     // where the frames are
    std::string pattern;    // the run's pattern, each '#' one digit place
    int32_t firstNumber = 0;
    int64_t count = 0;      // frames numbered from firstNumber on
    std::string extension;  // the kept ending with its dot, or empty
};

struct ClipCommand {
    std::string command;  // empty when refused
    std::string refusal;  // why, in the user's words
};

// A word for a POSIX shell: single quotes, a quote inside as '\''. ffmpeg's
// frame list quotes its names the same way.
std::string ShellQuoted(const std::string& word);

// A literal part of ffmpeg's numbered image name: its image reader takes '%'
// as the start of a number's format.
std::string PercentEscaped(const std::string& literal);

// The rate is read by ReadFrameRate, as the calculator reads it, and refused
// for the same reasons; a rate of 0 too.
ClipCommand FfmpegCommand(const ClipFrames& frames, const std::string& frameRate);
