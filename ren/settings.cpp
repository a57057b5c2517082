#include "ren/ren.h"

// TODO(settings): placeholder until the settings file lands.
void ReadSettings() {}
void WriteSettings() {}
