#pragma once

#include "core/board/LineStyle.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QTreeWidget;

namespace brevanto {

// Draws the message lines in their rule colours on white; the selection shows only as the
// focus rectangle while the tree has the keyboard focus.
class BoardTreeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ContextSource = std::function<LineLookContext()>;

    BoardTreeDelegate(QTreeWidget* tree, ContextSource context);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The font a line is drawn with, from the tree's font and the line's look.
    [[nodiscard]] static QFont LineFont(const QFont& treeFont, const LineLook& look);

private:
    // A line's width as the sum of its characters' advances, each measured once per font: at or
    // above the shaped width (kerning only narrows these fonts' lines) and far cheaper to get.
    [[nodiscard]] int LineWidth(const QString& text) const;

    QTreeWidget* tree_;
    ContextSource context_;
    // Measures kept for the tree's font: the column sizes itself to every line at each page
    // build, and the style's own size hint is slow under the tree's style sheet.
    mutable QFont measuredFont_;
    mutable std::optional<QFontMetrics> boldMetrics_;
    mutable int lineHeight_ = 0;
    mutable int fontGeneration_ = 0;
    mutable QHash<char16_t, int> advances_;
};

} // namespace brevanto
