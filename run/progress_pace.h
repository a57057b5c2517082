#pragma once
// When a long run tells a listener how far it has got. A screen reader reads
// a progress bar's changes seldom (Orca once in ten seconds at most) or not at
// all, so a run that lasts says so in words: not in its first two seconds,
// which a short run ends within, then every five.
#include <chrono>

class ProgressPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kQuietStart{2};
    static constexpr std::chrono::seconds kEvery{5};

    explicit ProgressPace(Clock::time_point start) : next_(start + kQuietStart) {}

    // Whether the run has news to tell at `now`; each true starts the next wait.
    bool Due(Clock::time_point now)
    {
        if (now < next_)
            return false;
        next_ = now + kEvery;
        return true;
    }

private:
    Clock::time_point next_;
};
