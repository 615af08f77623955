/*
 * Implements the tree line that holds an optional record copy, its icon index and a text width
 * cached per font generation, plus helpers that pick such lines out from plain tree items.
 */
#include "gui/board/BoardTreeItem.h"

#include "gui/shared/BoardIcons.h"

namespace brevanto {

BoardTreeItem::BoardTreeItem()
    : QTreeWidgetItem(Type)
{
}

BoardTreeItem::BoardTreeItem(const RTreeNodeRecord& record, const QString& text, int icon)
    : QTreeWidgetItem(Type)
    , record_(record)
{
    setText(0, text);
    SetIconIndex(icon);
}

void BoardTreeItem::SetIconIndex(int icon)
{
    icon_ = icon;
    setIcon(0, BoardIcons::TreeIcon(icon));
}

std::optional<int> BoardTreeItem::KeptWidth(int fontGeneration) const
{
    // The width counts only while the generation matches. A new line starts at generation -1, so
    // it misses for any generation of 0 or more until KeepWidth is called.
    return measuredGeneration_ == fontGeneration ? std::optional<int>(measuredWidth_) : std::nullopt;
}

void BoardTreeItem::KeepWidth(int width, int fontGeneration) const
{
    measuredWidth_ = width;
    measuredGeneration_ = fontGeneration;
}

BoardTreeItem* AsBoardItem(QTreeWidgetItem* item)
{
    // The type check comes before the static_cast, so an item of any other type gives nullptr and
    // is never cast.
    return item && item->type() == BoardTreeItem::Type ? static_cast<BoardTreeItem*>(item) : nullptr;
}

const RTreeNodeRecord* RecordOf(QTreeWidgetItem* item)
{
    const BoardTreeItem* line = AsBoardItem(item);
    return line && line->Record() ? &*line->Record() : nullptr;
}

} // namespace brevanto
