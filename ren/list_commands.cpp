#include "ren/ren.h"

// TODO(list commands): placeholder until the job list commands land.
void TForm1::c3Click(TObject*) {}
void TForm1::c5Click(TObject*) {}
void TForm1::BitBtn1Click(TObject*) {}
void TForm1::N1Click(TObject*) {}
