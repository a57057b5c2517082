#pragma once
// "Собрать ролик": Debian's ffmpeg, run as a child, encodes numbered frames
// into a clip beside them. The clip is written under a temporary name in the
// same folder and takes its own name only once ffmpeg has ended well, never
// over a file: a stopped or failed encode leaves nothing under that name,
// and the frames themselves are only read.
//
// The build never waits on its child: ffmpeg's reports, its end and a stop
// arrive as events of the thread's loop, so the windows go on answering
// (a screen reader's questions above all) for the whole build.
#include "renaming/clip_encode.h"

#include <QObject>
#include <QStringList>

class QProcess;
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ClipOutcome {
    enum What {
        Built,      // the clip is in place under `name`
        Stopped,    // the user stopped it; nothing is left
        Failed,     // ffmpeg failed: `why` holds its last lines of error; nothing is left
        NotWritten, // the folder took no clip: `why` says why; nothing is left
        NoEncoder,  // ffmpeg is not installed
        Refused,    // the frames can't be built as asked: `why` says why, naming the frame; nothing is left
    } what = Failed;
    std::string name;     // Built: the clip's name in the frames' folder
    int64_t bytes = 0;    // Built: its size
    std::string why;      // Failed, NotWritten, Refused: why, in ffmpeg's, the system's or the user's words
    int error = 0;        // NotWritten: the system's error number, when one says why
    // Built: what the clip holds as ffprobe reads it back: its frames and its
    // length in seconds (none where ffprobe could not tell), and the frames
    // of the plan ffmpeg could not read, by name.
    int64_t framesWritten = -1;
    double seconds = -1;
    std::vector<std::string> unread;
    std::string errors;   // Built: what ffmpeg said of errors on the way, if anything
};

// The first of "clip.mp4", "clip-2.mp4", "clip-3.mp4", … that names nothing in
// the folder (with the kind's extension). The clip may yet land under a later
// one, where another program takes this name meanwhile.
std::string FreeClipName(const std::string& folder, const std::string& extension);

// One build of one clip: where frames of other sizes are fitted, ffprobe
// reads the first frame's size; ffmpeg encodes; ffprobe reads the clip back.
// Start() sets it going and returns; `progress` hears the frames written so
// far as ffmpeg reports them, and `ended` hears the outcome once, from the
// thread's event loop (or at once, from Start(), where the build cannot
// begin). `ended` runs inside a child's signal: the build is deleted later,
// not there. Neither is called after the build is destroyed; destroying a
// build that goes on stops it and clears what it wrote.
class ClipBuild : public QObject {
public:
    using Progress = std::function<void(uint64_t framesDone)>;
    using Ended = std::function<void(const ClipOutcome&)>;

    ClipBuild(NumberedFrames frames, FrameRate rate, ClipChoice choice, Progress progress, Ended ended,
              QObject* parent = nullptr);
    ~ClipBuild() override;

    void Start();
    // Asks ffmpeg to end; one that does not end within a grace period is
    // killed. The outcome is Stopped, heard as any outcome is.
    void Stop();
    bool Going() const;

    // How long ffmpeg is given to end after it is asked to.
    static constexpr int kGraceMs = 3000;

private:
    void End(ClipOutcome outcome);
    QProcess* Child(const QString& program, const QStringList& arguments);
    void Encode();
    void ReadLog();
    void Verify();
    std::string NameAtSlot(uint64_t slot) const;

    struct State;
    std::unique_ptr<State> state_;
};

// Clears what a build left when the program was killed during it (its hidden
// clip beside the frames, its list of frames); the names of what was cleared.
std::vector<std::string> ClearKilledBuild();
