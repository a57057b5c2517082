#pragma once
// The one question before a run that would scramble the clip, outgrow the
// pattern or leave files without their extensions. A list without numbers in
// its names, or in order, is not asked about, nor are files without an extension.

#include "run/job.h"

// True when the run may go on: nothing to say, the user answered OK, or the
// run was started from the preview, where the findings were in view.
bool GoOnDespiteRunRisks(const Job& job);

// Presses "Переименовать" on the user's word from the preview.
void RenameFromPreview();
