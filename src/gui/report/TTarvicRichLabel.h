#pragma once

#include "gui/report/RichLabelLayout.h"

#include <QWidget>

#include <functional>

namespace brevanto {

// A label that draws a small tag language (fonts, bold, italic, line breaks, aligned blocks)
// as one flowing paragraph with word wrapping and a simple Russian hyphenation, ending with
// "..." when its rectangle is too small. It never sizes itself to its text.
class TTarvicRichLabel final : public QWidget {
    Q_OBJECT
public:
    explicit TTarvicRichLabel(QWidget* parent = nullptr);

    [[nodiscard]] const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Drawn in front of the caption.
    [[nodiscard]] const QString& Header() const { return header_; }
    void SetHeader(const QString& header);
    // A one-pixel black shadow under every word.
    [[nodiscard]] bool Shadow() const { return shadow_; }
    void SetShadow(bool shadow);
    // Without a background of its own the label draws on its parent's.
    [[nodiscard]] bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // Sees every font a tag sets, before it is used.
    std::function<void(RFont&)> OnSetFontHeight;

    // The lines as they are drawn at the present size.
    [[nodiscard]] RichLayout Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QString header_;
    bool shadow_ = false;
    bool transparent_ = true;
};

} // namespace brevanto
