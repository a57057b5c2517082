#pragma once
// The windows' designed places and the colours the tests look for on screen.
#include <QPoint>
#include <QRect>
#include <QRgb>

// Where the main window opens on a screen it fits; the picker docks beneath it.
inline constexpr QPoint kMainOrigin(283, 95);
inline constexpr int kMainWidth = 418;
inline constexpr int kMainHeight = 226;

// The main window's designed rectangle, and the picker's beneath it at a height.
inline constexpr QRect MainRect()
{
    return QRect(kMainOrigin.x(), kMainOrigin.y(), kMainWidth, kMainHeight);
}
inline constexpr QRect PickerRect(int mainHeight, int pickerHeight)
{
    return QRect(kMainOrigin.x(), kMainOrigin.y() + mainHeight, kMainWidth, pickerHeight);
}

// The controls the tests press or look at, within their windows.
inline constexpr QPoint kChooseFiles(176 + 48, 88 + 12);  // "Выбрать файло"
inline constexpr QPoint kRename(176 + 48, 120 + 12);      // "Переименовать"
inline constexpr QPoint kExit(368 + 24, 144 + 20);        // "Выход"
inline constexpr QRect kJobList(8, 32, 169, 134);
inline constexpr QRect kFileList(8, 8, 225, 137);         // on the picker
inline constexpr QPoint kAddToList(8 + 112, 144 + 12);    // "Добавить в список", on the picker

// The job list's red and the window's lime, allowing for anti-aliasing.
inline bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
inline bool IsLime(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) > 200 && qBlue(c) < 60;
}
