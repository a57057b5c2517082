#pragma once
// A borderless top-level window with the behaviour the program's forms rely on:
// a default and a cancel button answering Enter and Esc wherever the focus is
// in the window, creation, close-query, moved and hit-test events, dragging by
// any spot that the hit test calls a caption, and a window region.
#include "platform/application.h"

#include <QPoint>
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
    std::function<void(TMessage& Msg)> OnMove;       // after every move of the window
    std::function<void(TMessage& Msg)> OnNCHitTest;  // which part of the window a press hit

    QAbstractButton* DefaultButton = nullptr;  // pressed by Enter
    QAbstractButton* CancelButton = nullptr;   // pressed by Esc

    // Geometry in screen pixels. A form with no width or no height is kept off
    // the screen even while it counts as visible.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left) { move(left, y()); }
    void SetTop(int top) { move(x(), top); }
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

private:
    bool HandleDialogKey(QKeyEvent* key);
    void UpdateNativeVisibility();

    bool visible_ = false;
    QRegion region_;
    bool dragging_ = false;
    QPoint dragOffset_;
};
