#pragma once
// The order in which a run goes through the job list: from the first entry
// to the last, or from the last to the first ("Сдвиг вверх"), so that a
// numbered run of frames can move up in place.
#include <cstdint>

class RunOrder {
public:
    RunOrder(int32_t lastIndex, bool fromLast) : lastIndex_(lastIndex), fromLast_(fromLast) {}

    int32_t LastIndex() const { return lastIndex_; }
    bool FromLast() const { return fromLast_; }
    int64_t Count() const { return int64_t(lastIndex_) + 1; }
    // The index the run takes first, the step to the next, and the index
    // past its last one.
    int32_t First() const { return fromLast_ ? lastIndex_ : 0; }
    int32_t Step() const { return fromLast_ ? -1 : 1; }
    int32_t End() const { return fromLast_ ? -1 : lastIndex_ + 1; }
    // An entry's place in the run's order, from 0.
    uint32_t Position(int32_t index) const { return uint32_t(fromLast_ ? lastIndex_ - index : index); }

private:
    int32_t lastIndex_;
    bool fromLast_;
};
