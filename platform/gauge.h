#pragma once
// A horizontal progress gauge from 0 to 100 showing its value as a whole
// percentage, centred. Drawn on its window's surface; the mouse goes through it.
#include <QColor>
#include <QWidget>

class TGauge : public QWidget {
    Q_OBJECT
public:
    TGauge(QWidget* parent, const char* name, QColor foreColor, QColor backColor);
    int Progress() const { return progress_; }
    // Kept within 0 to 100; repaints only when the value changes.
    void SetProgress(int progress);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int progress_ = 0;
    QColor fore_;
    QColor back_;
};
