#pragma once
// The state of a rename run and the routines that lock and free the controls
// around it. The run itself is TForm1::Button2Click.
// Raised by the exit button; a running batch ends after its current entry.
extern bool StopRequested;

// Disable the controls that could disturb a run, then serve the message queue.
void LockInputs();
// Enable them again, reset the gauge, re-read the picker's lists, then serve the queue.
void UnlockInputs();
// Whether a run holds the inputs: from LockInputs to the UnlockInputs that
// frees them (a run stopped by the exit button holds them until the end).
bool RunGoing();
