#include "ren/ren.h"

// TODO(calculator): placeholder until the calculator lands.
void TForm1::Button4Click(TObject*) {}
void TForm1::mintChange(TObject*) {}
void TForm1::sectChange(TObject*) {}
void TForm1::msectChange(TObject*) {}
