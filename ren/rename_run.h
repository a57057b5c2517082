#pragma once
// The state of a rename run and the routines that lock and free the controls
// around it. The run itself is TForm1::Button2Click.
#include <cstdint>

// Index of the last job-list entry, taken when the run starts; -1 for an empty list.
extern int32_t LastIndex;
// Index of the entry being processed.
extern int32_t CurrentIndex;
// Raised by the exit button; a running batch ends after its current entry.
extern bool StopRequested;

// Disable the controls that could disturb a run, then serve the message queue.
void LockInputs();
// Enable them again, reset the gauge, re-read the picker's lists, then serve the queue.
void UnlockInputs();
