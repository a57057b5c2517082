#pragma once
// Process-wide number formatting.

// The character between the whole and the fractional part when numbers are
// turned into text. Setting it also sets the C library's numeric locale, so
// every formatting in the process agrees.
extern char DecimalSeparator;
void SetDecimalSeparator(char separator);
