#include "ren/ren.h"

// TODO(picker slide): placeholder until the slide lands.
void TForm1::Button1Click(TObject*) {}
