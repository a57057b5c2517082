#pragma once
// A push button with a picture: a strip of two frames, the first shown while the
// button is enabled, the second while it is disabled. Pixels of the colour of
// the strip's bottom-left pixel are transparent.
#include "platform/controls.h"

#include <QPixmap>

class TBitBtn : public TButton {
    Q_OBJECT
public:
    enum Layout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    TBitBtn(QWidget* parent, const char* name, const std::string& caption, const char* const* xpmStrip,
            Layout layout);

    const QPixmap& Glyph(bool enabled) const { return enabled ? enabledFrame_ : disabledFrame_; }
    // The glyph and the caption as they are laid out together.
    QSize ContentSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap enabledFrame_;
    QPixmap disabledFrame_;
    Layout layout_;
};
