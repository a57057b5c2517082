#pragma once
// The main window's side of the job's operations: the routines that lock and
// free the controls around them, and "Переименовать", which hands the job to
// its owner (run/job_owner.h) and answers its questions with boxes and notes.

// Disable the controls that could disturb a run, then serve the message queue.
void LockInputs();
// Enable them again, reset the gauge, re-read the picker's lists, then serve the queue.
void UnlockInputs();
// Whether an operation holds the inputs: from LockInputs to the UnlockInputs
// that frees them (a run stopped by the exit button holds them until the end).
bool RunGoing();
