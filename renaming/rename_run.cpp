#include "renaming/rename_run.h"

#include "ren/ren.h"

int32_t LastIndex = 0;
int32_t CurrentIndex = 0;
bool StopRequested = false;

// TODO(rename run): placeholder until the rename run lands.
void TForm1::Button2Click(TObject*) {}
void LockInputs() {}
void UnlockInputs() {}
