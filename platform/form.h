#pragma once
// A borderless top-level window with the behaviour the program's forms rely on:
// a default and a cancel button answering Enter and Esc wherever the focus is
// in the window, creation, close-query, close, moved and hit-test events,
// dragging by any spot that the hit test calls a caption, and a window region.
#include "platform/application.h"

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

class QAbstractButton;

// The answer and result field of a window message.
struct TMessage {
    long Result = 0;
    QPoint Pos;  // for the hit test: the point in window coordinates
};
// Hit-test answers.
enum { HTCLIENT = 1, HTCAPTION = 2 };

class TForm : public QWidget {
    Q_OBJECT
public:
    // Name is the form's object name (Form1, Form2); caption its window title.
    TForm(const char* name, const char* caption);
    ~TForm() override;

    TNotifyEvent OnCreate;
    std::function<void(TObject* Sender, bool& CanClose)> OnCloseQuery;
    TNotifyEvent OnClose;  // the window has closed: its close query allowed it
    std::function<void(TMessage& Msg)> OnMove;       // after every move of the window
    std::function<void(TMessage& Msg)> OnNCHitTest;  // which part of the window a press hit

    QAbstractButton* DefaultButton = nullptr;  // pressed by Enter
    QAbstractButton* CancelButton = nullptr;   // pressed by Esc
    TNotifyEvent OnNextWindow;                 // F6: the program's next window, as in a dialog's panes

    // Makes this the active window, with the keyboard focus on control, or on
    // the control that last had it here when control is null.
    void FocusControl(QWidget* control = nullptr);

    // Geometry in screen pixels. A form with no width or no height is kept off
    // the screen even while it counts as visible. The place is the one the
    // program gave or the user dragged the window to: a window manager that
    // withdraws a hidden window may report it anywhere meanwhile, and showing
    // the form again puts it back where the program wants it.
    int Left() const { return place_.x(); }
    int Top() const { return place_.y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left) { MoveTo(QPoint(left, place_.y())); }
    void SetTop(int top) { MoveTo(QPoint(place_.x(), top)); }
    void SetWidth(int w);
    void SetHeight(int h);
    void SetBounds(int left, int top, int w, int h);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // The window's shape: only the region's pixels are drawn and hit. An empty
    // region means the whole window.
    void SetWindowRgn(const QRegion& region);
    QRegion WindowRgn() const { return region_; }

    // Where a window that wants the rectangle `wanted` goes: there when it fits
    // the screen's available area, else moved the least distance that makes it
    // fit. One larger than the area keeps its left edge in it, and its top
    // edge, or its bottom edge when what matters most lies at its foot.
    enum class KeepInView { Top, Bottom };
    static QPoint FitOnScreen(const QRect& wanted, KeepInView keep = KeepInView::Top);

    // Makes this form a part of owner's window rather than a window of its own:
    // the window manager keeps it with its owner, above it, and leaves it out of
    // the task bar, the pager and window switching. Call before it first shows.
    void SetOwner(TForm* owner);

    // Runs the close query through the dispatch point; true when it allows the
    // close. An error in the handler refuses it.
    bool CloseQuery();

    // Called once by TApplication::CreateForm after construction.
    void DoCreate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool HandleDialogKey(QKeyEvent* key);
    void UpdateNativeVisibility();
    void MoveTo(QPoint place);
    void FixSize(int w, int h);
    void KeepPlace();

    bool visible_ = false;
    QPoint place_;
    bool owned_ = false;
    QRegion region_;
    bool dragging_ = false;
    QPoint dragOffset_;
};
