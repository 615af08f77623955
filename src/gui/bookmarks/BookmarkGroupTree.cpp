#include "gui/bookmarks/BookmarkGroupTree.h"

#include "gui/bookmarks/BookmarkDragData.h"

#include <QDropEvent>

namespace brevanto {

BookmarkGroupTree::BookmarkGroupTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setDragDropMode(QAbstractItemView::DropOnly);
}

QString BookmarkGroupTree::GroupOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QTreeWidgetItem* BookmarkGroupTree::AddGroup(const QString& name)
{
    auto* item = new QTreeWidgetItem(this, QStringList{name});
    item->setData(0, Qt::UserRole, name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
    return item;
}

QTreeWidgetItem* BookmarkGroupTree::DropTarget(const QDropEvent* event) const
{
    if (!CarriesBookmarks(event->mimeData()))
        return nullptr;
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The group shown already holds what its list shows.
    return target == currentItem() ? nullptr : target;
}

void BookmarkGroupTree::dragEnterEvent(QDragEnterEvent* event)
{
    if (!CarriesBookmarks(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void BookmarkGroupTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (DropTarget(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void BookmarkGroupTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = DropTarget(event);
    const QList<qint32> ids = DraggedBookmarks(event->mimeData());
    if (!target || ids.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit BookmarksDropped(ids, GroupOf(target));
}

} // namespace brevanto
