#pragma once
// The simple controls: edit, push button, check box and label. Each is the Qt
// widget that fits, carrying its field name as object name for the code and
// the tests only: a screen reader reads the accessible name, what a person
// reads for the control, and its description, which Orca speaks after it, so
// no field name goes there. Events run through the application's dispatch point.
#include "platform/application.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

// Gives a control its field name and its place.
void PlaceControl(QWidget* control, const char* name, int left, int top, int width, int height);

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget* parent, const char* name);
    // The text as bytes: the very bytes last given to SetText until the user
    // edits them or the text is changed otherwise, then the text shown as UTF-8.
    // A value that is not UTF-8 (an older file's Windows-1251, say) thus goes
    // back where it came from as it was, not as the U+FFFD it shows as.
    std::string Text() const;
    void SetText(const std::string& text);
    TNotifyEvent OnChange;  // every change of the text, typed or set in code

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::string given_;  // the bytes of the last SetText
    QString givenShown_;  // how they show
    bool givenKept_ = false;

    // The focus left with its window or for a popup and stays this edit's, so
    // its return is no new entry into the field.
    bool focusParked_ = false;
};

class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(QWidget* parent, const char* name, const std::string& caption);
    TNotifyEvent OnClick;
    // For a button that opens and shuts a part of the program, whether that
    // part is open now: a screen reader tells it as expanded or collapsed.
    // Set before the button is first shown; ExpandedChanged tells a change.
    std::function<bool()> Expanded;
    void ExpandedChanged();
};

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(QWidget* parent, const char* name, const std::string& caption);
    bool Checked() const { return isChecked(); }
    // Fires OnClick when the state changes, as a click would.
    void SetChecked(bool checked) { setChecked(checked); }
    TNotifyEvent OnClick;  // every change of state, by the user or in code
};

// Text drawn on its parent's surface: the mouse goes through it to the window.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, const char* name, const std::string& caption);
};
