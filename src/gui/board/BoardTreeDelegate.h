#pragma once

#include "core/board/LineStyle.h"

#include <QStyledItemDelegate>
#include <functional>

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
    QTreeWidget* tree_;
    ContextSource context_;
};

} // namespace brevanto
