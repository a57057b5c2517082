#pragma once
// Colours and fonts of the program's windows.
#include <QColor>
#include <QFont>

class QWidget;

inline const QColor clLime(0, 255, 0);
inline const QColor clRed(255, 0, 0);
inline const QColor clBlue(0, 0, 255);

// Maps the designed font families to installed metric-close ones; call once
// after the QApplication exists.
void InstallFontSubstitutes();

// "MS Sans Serif" with an 11-pixel character height: every control's default.
QFont WindowFont();
// A font of the given family with a character height in pixels.
QFont PixelFont(const char* family, int pixelHeight, bool bold = false);

// A fixed-width control whose text, in an installed font wider than the designed
// one, would be cut off at its right edge: narrows the control's font just
// enough for the text to fit, and leaves it alone when it already fits.
void CondenseToFit(QWidget* w, const QString& text, int width);

// Text and background colours of a control (window, base and button roles alike).
void SetColors(QWidget* w, const QColor& text, const QColor& background);
// The same for a control with a sunken frame or box (edits, check boxes): its
// frame is drawn in the light grey of a 3D border, so it shows on black.
void SetFramedColors(QWidget* w, const QColor& text, const QColor& background);
