#pragma once
// A shape drawn on its window's surface: an outlined rounded rectangle whose
// corner ellipse is a quarter of its shorter side, or a filled rectangle.
// The mouse goes through it to the window.
#include <QColor>
#include <QWidget>

class TShape : public QWidget {
    Q_OBJECT
public:
    enum ShapeType { stRectangle, stRoundRect };
    // A brush colour that is invalid means a clear (transparent) fill.
    TShape(QWidget* parent, const char* name, ShapeType shape, QColor pen, QColor brush = QColor());

    // Heights below zero, which the toolkit can't take, become zero.
    void SetHeight(int h);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeType shape_;
    QColor pen_;
    QColor brush_;
};
