#pragma once
// What an assistive tool reads of a one-line edit, in place of the toolkit's
// own description, which a screen reader reads one character short: asked
// for the text's attribute runs, it answers an empty run at every offset, and
// Orca speaks a value only as far as the runs reach. Here the one run covers
// the whole text, and every boundary a tool asks for (character, word,
// sentence, line) is found in one pass that always ends.
class QAccessibleInterface;
class QLineEdit;

QAccessibleInterface* NewEditAccessible(QLineEdit* edit);
