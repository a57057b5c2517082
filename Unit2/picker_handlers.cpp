#include "Unit2/Unit2.h"

// TODO(picker): placeholder until the picker's handlers land.
void TForm2::dir1Change(TObject*) {}
void TForm2::drive1Change(TObject*) {}
void TForm2::BitBtn1Click(TObject*) {}
void TForm2::File1DblClick(TObject*) {}
void TForm2::Button1Click(TObject*) {}
void TForm2::N1Click(TObject*) {}
void TForm2::N2Click(TObject*) {}
void TForm2::N3Click(TObject*) {}
