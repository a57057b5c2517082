#pragma once
// The program's pictures as XPM text. Button pictures are strips of two
// frames, enabled then disabled; their olive pixels are transparent.
extern const char* const DoorGlyph[];       // "Выход": a door under a green lamp, 2 x 18 x 18
extern const char* const ArrowDownGlyph[];  // "Убрать из списка": a red arrow down, 2 x 16 x 16
extern const char* const ArrowUpGlyph[];    // "Добавить в список": a red arrow up, 2 x 16 x 16
extern const char* const FlaskIcon[];       // the window icon: a flask of blue liquid, 32 x 32
