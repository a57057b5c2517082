#pragma once
// Colours and fonts of the program's windows.
#include <QColor>
#include <QFont>

class QWidget;

inline const QColor clLime(0, 255, 0);
inline const QColor clRed(255, 0, 0);
inline const QColor clBlue(0, 0, 255);

// The program's own look whatever the desktop's theme: the Fusion style on
// Qt's plain light palette, with a focus frame drawn on every focused
// control. Call once after the QApplication exists.
void InstallLook();

// A text colour dimmed for a disabled control on a black ground: plainly
// darker than the enabled colour, yet still readable.
QColor Dimmed(const QColor& text);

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

// Text and background colours of a control (window and base roles); disabled,
// the background stays and the text is dimmed.
void SetColors(QWidget* w, const QColor& text, const QColor& background);
// The same for a control with a sunken frame or box (edits, check boxes): its
// frame is drawn in the light grey of a 3D border, so it shows on black.
void SetFramedColors(QWidget* w, const QColor& text, const QColor& background);
// The text colour of a push button while it is enabled; disabled, it keeps the
// style's grey.
void SetButtonTextColor(QWidget* w, const QColor& text);
