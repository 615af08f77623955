#pragma once

#include "core/board/TreeNodeRecord.h"

#include <QTreeWidgetItem>
#include <optional>

namespace brevanto {

// A line of tvBoard: a message line owns its record; a separator line has none.
class BoardTreeItem final : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    BoardTreeItem();
    explicit BoardTreeItem(const RTreeNodeRecord& record, const QString& text, int icon);

    std::optional<RTreeNodeRecord> Record;

    [[nodiscard]] int IconIndex() const { return icon_; }
    // Sets both the normal and the selected picture.
    void SetIconIndex(int icon);

private:
    int icon_ = -1;
};

// The record of a line, or nullptr for a separator, a foreign item or no line.
[[nodiscard]] RTreeNodeRecord* RecordOf(QTreeWidgetItem* item);
[[nodiscard]] BoardTreeItem* AsBoardItem(QTreeWidgetItem* item);

} // namespace brevanto
