/*
 * Lays rich-text items into lines inside a given size. Each word is placed one space after the
 * running cursor; a word that passes the width moves to a new line, a word that cannot fit even
 * alone is hyphen-split, and "..." replaces it once two more lines would not fit. Layouter holds
 * the cursor and the growing lines, and LayOutRichText runs it once over the items.
 */
#include "gui/report/RichLabelLayout.h"

#include <QFontMetrics>

#include <algorithm>

namespace brevanto {
namespace {

int Width(const std::vector<RichFragment>& fragments)
{
    int width = 0;
    for (const RichFragment& fragment : fragments)
        width += QFontMetrics(fragment.Font).horizontalAdvance(fragment.Text);
    return width;
}

QString Joined(const std::vector<RichFragment>& fragments)
{
    QString text;
    for (const RichFragment& fragment : fragments)
        text += fragment.Text;
    return text;
}

// The fragments split at a character position of the word they make up.
std::pair<std::vector<RichFragment>, std::vector<RichFragment>> SplitAt(const std::vector<RichFragment>& fragments,
                                                                      int position)
{
    std::vector<RichFragment> head;
    std::vector<RichFragment> tail;
    int seen = 0;
    for (const RichFragment& fragment : fragments) {
        const int size = static_cast<int>(fragment.Text.size());
        // Example: with fragments "ab" and "cde" split at position 3, "ab" goes whole into the
        // head (0+2<=3), and "cde" is cut into "c" for the head and "de" for the tail.
        if (seen + size <= position) {
            head.push_back(fragment);
        } else if (seen >= position) {
            tail.push_back(fragment);
        } else {
            head.push_back({fragment.Text.left(position - seen), fragment.Font, fragment.Color});
            tail.push_back({fragment.Text.mid(position - seen), fragment.Font, fragment.Color});
        }
        seen += size;
    }
    return {head, tail};
}

// Places the words line by line within the rectangle; stops after "...".
class Layouter final {
public:
    Layouter(const QSize& size, const QFont& baseFont)
        : size_(size)
        , baseFont_(baseFont)
        , jHeight_(QFontMetrics(baseFont).boundingRect(u'j').height())
    {
        // A first line exists from the start, so Line() always has an entry to refer to.
        StartLine(Qt::AlignLeft, 0);
    }

    RichLayout Run(const std::vector<RichLabelItem>& items)
    {
        for (const RichLabelItem& item : items) {
            if (layout_.truncated)
                break;
            switch (item.kind) {
            case RichLabelItem::Kind::Break:
                NewLine(Line().align, Line().offsetX);
                break;
            case RichLabelItem::Kind::Div:
                // A division on a still-empty line only restyles it, so a division right after a
                // break does not leave a blank line.
                if (Line().words.empty())
                    Restyle(item.align, item.offsetX);
                else
                    NewLine(item.align, item.offsetX);
                break;
            case RichLabelItem::Kind::Word:
                Word(item.fragments, item.extraWidth);
                break;
            }
        }
        return std::move(layout_);
    }

private:
    PlacedLine& Line() { return layout_.lines.back(); }

    void StartLine(Qt::Alignment align, int offsetX)
    {
        PlacedLine line;
        line.align = align;
        line.offsetX = offsetX;
        if (!layout_.lines.empty()) {
            const PlacedLine& last = layout_.lines.back();
            // Each line starts below the previous one by that line's tallest fragment, but never
            // by less than one base-font line, so empty lines still take up height.
            line.top = last.top + std::max(last.height, QFontMetrics(baseFont_).height());
        }
        layout_.lines.push_back(line);
        cursor_ = offsetX;
    }

    void NewLine(Qt::Alignment align, int offsetX) { StartLine(align, offsetX); }

    void Restyle(Qt::Alignment align, int offsetX)
    {
        Line().align = align;
        Line().offsetX = offsetX;
        cursor_ = offsetX;
    }

    int SpaceBefore(const std::vector<RichFragment>& fragments) const
    {
        if (Line().words.empty() || fragments.empty())
            return 0;
        // The gap is a space in the word's first font, and only between words on the same line.
        return QFontMetrics(fragments.front().Font).horizontalAdvance(u' ');
    }

    const PlacedLine& Line() const { return layout_.lines.back(); }

    void Place(const std::vector<RichFragment>& fragments, int extraWidth)
    {
        PlacedWord word;
        word.fragments = fragments;
        word.width = Width(fragments);
        word.x = cursor_ + SpaceBefore(fragments);
        // extraWidth moves the next word along but is not counted in this word's width or the
        // line's width.
        cursor_ = word.x + word.width + extraWidth;
        for (const RichFragment& fragment : fragments) {
            const QFontMetrics metrics(fragment.Font);
            Line().ascent = std::max(Line().ascent, metrics.ascent());
            Line().height = std::max(Line().height, metrics.height());
        }
        Line().width = word.x + word.width;
        Line().words.push_back(std::move(word));
    }

    // Whether two more lines of the letter j's height fit below the current line.
    bool RoomBelow() const
    {
        const int lineHeight = std::max(Line().height, QFontMetrics(baseFont_).height());
        // Example: height 100, line top 60, line height 16 and j height 12 give 100-76=24>=24, so
        // wrapping is allowed; with top 61 it would be 23, and "..." is placed instead.
        return size_.height() - (Line().top + lineHeight) >= 2 * jHeight_;
    }

    void Word(std::vector<RichFragment> fragments, int extraWidth)
    {
        while (!fragments.empty()) {
            if (cursor_ + SpaceBefore(fragments) + Width(fragments) <= size_.width()) {
                Place(fragments, extraWidth);
                return;
            }
            if (!RoomBelow()) {
                const QFont& font = fragments.front().Font;
                // Placed on the current line without a width check, so the ellipsis itself may
                // pass the right edge.
                Place({{QStringLiteral("..."), font, fragments.front().Color}}, 0);
                layout_.truncated = true;
                return;
            }
            if (!Line().words.empty()) {
                NewLine(Line().align, Line().offsetX);
                continue;
            }
            const auto split = HyphenSplit(Joined(fragments));
            // Without a hyphen point the word is placed whole, overflowing the width, and the next
            // word starts on a new line.
            if (!split) {
                Place(fragments, extraWidth);
                NewLine(Line().align, Line().offsetX);
                return;
            }
            auto [head, tail] = SplitAt(fragments, split->first);
            // The hyphen joins the last head fragment and takes its font; its width counts when
            // the head is placed.
            head.back().Text += u'-';
            Place(head, 0);
            NewLine(Line().align, Line().offsetX);
            // The tail is tried again on the new line, where it may fit, be split again or end in
            // "...".
            fragments = std::move(tail);
        }
    }

    QSize size_;
    QFont baseFont_;
    int jHeight_ = 0;
    int cursor_ = 0;
    RichLayout layout_;
};

} // namespace

QString RichLayout::Text() const
{
    QStringList lineTexts;
    for (const PlacedLine& line : lines) {
        QStringList words;
        for (const PlacedWord& word : line.words)
            words << Joined(word.fragments);
        lineTexts << words.join(u' ');
    }
    // Words are joined by single spaces and lines by newlines, so positions and alignment are not
    // kept in the text.
    return lineTexts.join(u'\n');
}

RichLayout LayOutRichText(const std::vector<RichLabelItem>& items, const QSize& size, const QFont& baseFont)
{
    return Layouter(size, baseFont).Run(items);
}

} // namespace brevanto
