#pragma once

#include "core/board/TreeNodeRecord.h"

#include <QTreeWidgetItem>
#include <optional>

namespace brevanto {

// A line of tvBoard: a message line shows a copy of its record from the page model; a
// separator line has none. The copy is replaced when the model's line changes.
class BoardTreeItem final : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    BoardTreeItem();
    explicit BoardTreeItem(const RTreeNodeRecord& record, const QString& text, int icon);

    [[nodiscard]] const std::optional<RTreeNodeRecord>& Record() const { return record_; }
    void ShowRecord(const RTreeNodeRecord& record) { record_ = record; }

    [[nodiscard]] int IconIndex() const { return icon_; }
    // Sets both the normal and the selected picture.
    void SetIconIndex(int icon);

    // The text's width kept for one generation of the tree's font: the column sizes itself to
    // every line each time the current line moves.
    [[nodiscard]] std::optional<int> KeptWidth(int fontGeneration) const;
    void KeepWidth(int width, int fontGeneration) const;

private:
    std::optional<RTreeNodeRecord> record_;
    int icon_ = -1;
    mutable int measuredWidth_ = 0;
    mutable int measuredGeneration_ = -1;
};

// The record of a line, or nullptr for a separator, a foreign item or no line.
[[nodiscard]] const RTreeNodeRecord* RecordOf(QTreeWidgetItem* item);
[[nodiscard]] BoardTreeItem* AsBoardItem(QTreeWidgetItem* item);

} // namespace brevanto
