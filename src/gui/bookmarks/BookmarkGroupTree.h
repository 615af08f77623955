#pragma once

#include <QList>
#include <QTreeWidget>

namespace brevanto {

// The group tree of the bookmarks tab: one node per group, labelled with its name, renamed in
// place (F2 or a double click). Bookmarks dragged from the list drop on any group but the one
// shown.
class BookmarkGroupTree final : public QTreeWidget {
    Q_OBJECT
public:
    explicit BookmarkGroupTree(QWidget* parent = nullptr);

    // The stored name of a group node (its label may be in the middle of an edit).
    [[nodiscard]] static QString GroupOf(const QTreeWidgetItem* item);
    // A node for the group, editable in place.
    QTreeWidgetItem* AddGroup(const QString& name);

signals:
    void BookmarksDropped(const QList<qint32>& ids, const QString& group);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The group node the bookmarks of the event may drop on; nullptr when there is none there.
    [[nodiscard]] QTreeWidgetItem* DropTarget(const QDropEvent* event) const;
};

} // namespace brevanto
