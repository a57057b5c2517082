#include "ren/ren.h"

// TODO(fold): placeholder until the fold animation lands.
void TForm1::List1DblClick(TObject*) {}
