#pragma once
// The controls that follow the stepped value while the job list folds and unfolds.
// Divisions truncate toward zero, so the steps land on the designed pixels.

// The job list's width while its height is v (134 down to 50).
inline int ListWidthForHeight(int v) { return (134 - v) * 282 / 103 + 169; }
// The remove button's top while the labels' left is x (176 down to 8).
inline int RemoveButtonTopForLabelLeft(int x) { return 168 - ((176 - x) * 48 / 168); }
// The left of the reference-frame and frame-rate edits while the pattern edits' left is x (280 down to 104).
inline int CalculatorEditLeftForEditLeft(int x) { return (x - 280) * 160 / 176 + 224; }
