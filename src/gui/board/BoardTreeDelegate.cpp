/*
 * Paints the board tree's lines and measures them. Each line's font and colour come from its
 * record and from the current context. Widths are measured in the bold variant of the tree font,
 * so any styling fits. Measurements are cached per font: a change of tree font resets the
 * per-character advance cache and starts a new generation. Width values stored on items from an
 * older generation are then not used.
 */
#include "gui/board/BoardTreeDelegate.h"

#include "gui/board/BoardTreeItem.h"

#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

namespace brevanto {

namespace {
// The icon sits at the left edge of the line, and the text starts this many pixels to its right.
constexpr int kIconOffset = 19;
constexpr int kIconSize = 16;
} // namespace

BoardTreeDelegate::BoardTreeDelegate(QTreeWidget* tree, ContextSource context)
    : QStyledItemDelegate(tree)
    , tree_(tree)
    , context_(std::move(context))
{
}

QFont BoardTreeDelegate::LineFont(const QFont& treeFont, const LineLook& look)
{
    QFont font = treeFont;
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    font.setUnderline(look.Underline);
    font.setStrikeOut(look.StrikeOut);
    return font;
}

void BoardTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const RTreeNodeRecord* record = RecordOf(tree_->itemFromIndex(index));
    if (!record) {
        // Rows without a board record fall back to the standard painting.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const LineLook look = LineLookFor(*record, context_());
    const QFont font = LineFont(tree_->font(), look);
    const QFontMetrics metrics(font);
    const QString text = index.data(Qt::DisplayRole).toString();

    painter->save();
    painter->fillRect(option.rect, Qt::white);
    // The text rectangle is exactly as wide as the text plus 3 pixels, so the focus frame hugs the
    // text rather than the whole row.
    const QRect textRect(option.rect.left() + kIconOffset, option.rect.top(),
                         metrics.horizontalAdvance(text) + 3, option.rect.height());
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull())
        icon.paint(painter, QRect(textRect.left() - kIconOffset, textRect.top() + 1, kIconSize, kIconSize));
    painter->setFont(font);
    painter->setPen(QColor(look.Red, look.Green, look.Blue));
    painter->drawText(textRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    // The focus frame is drawn only when the item has focus and the tree itself also holds
    // keyboard focus.
    if ((option.state & QStyle::State_HasFocus) && tree_->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(tree_);
        focus.rect = textRect;
        focus.backgroundColor = Qt::white;
        tree_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, tree_);
    }
    painter->restore();
}

QSize BoardTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Every line is as high as the first one asked (the tree's rows are uniform).
    const QFont& font = tree_->font();
    // Recomputes only when the tree font changed since the last call. The height is the largest of
    // the default hint, the icon height plus 2 (18), and the font height plus 2.
    if (!boldMetrics_ || font != measuredFont_) {
        measuredFont_ = font;
        QFont bold = font;
        bold.setBold(true);
        boldMetrics_.emplace(bold);
        lineHeight_ = std::max({QStyledItemDelegate::sizeHint(option, index).height(), kIconSize + 2,
                                QFontMetrics(font).height() + 2});
        ++fontGeneration_;
        advances_.clear();
    }
    const BoardTreeItem* line = AsBoardItem(tree_->itemFromIndex(index));
    // A width kept from the current generation skips measuring. Example: a kept width of 100 gives
    // a hint 19 + 100 + 6 = 125 pixels wide.
    if (const std::optional<int> kept = line ? line->KeptWidth(fontGeneration_) : std::nullopt)
        return {kIconOffset + *kept + 6, lineHeight_};
    const int width = LineWidth(index.data(Qt::DisplayRole).toString());
    if (line)
        line->KeepWidth(width, fontGeneration_);
    return {kIconOffset + width + 6, lineHeight_};
}

int BoardTreeDelegate::LineWidth(const QString& text) const
{
    int width = 0;
    // The width is the sum of single-character advances, each measured once per font and cached by
    // its UTF-16 code unit.
    for (const QChar ch : text) {
        auto it = advances_.constFind(ch.unicode());
        if (it == advances_.cend())
            it = advances_.insert(ch.unicode(), boldMetrics_->horizontalAdvance(ch));
        width += *it;
    }
    return width;
}

} // namespace brevanto
