#include "gui/bookmarks/BookmarkList.h"

#include "gui/bookmarks/BookmarkDragData.h"

#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace brevanto {

BookmarkList::BookmarkList(QWidget* parent)
    : QTreeWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // A drop copies the numbers: the list never loses a row because it was dropped somewhere.
    setDefaultDropAction(Qt::CopyAction);
}

qint32 BookmarkList::IdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void BookmarkList::SetId(QTreeWidgetItem* item, qint32 id)
{
    item->setData(0, Qt::UserRole, id);
}

QList<qint32> BookmarkList::SelectedIds() const
{
    QList<qint32> ids;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        if (const QTreeWidgetItem* item = topLevelItem(row); item->isSelected())
            ids << IdOf(item);
    }
    return ids;
}

QTreeWidgetItem* BookmarkList::ChosenItem() const
{
    if (QTreeWidgetItem* current = currentItem(); current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItem* item : selected) {
        if (!first || indexOfTopLevelItem(item) < indexOfTopLevelItem(first))
            first = item;
    }
    return first;
}

BookmarkList::KeyCommand BookmarkList::CommandOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (modifiers == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return KeyCommand::Open;
        case Qt::Key_F2:
            return KeyCommand::Edit;
        case Qt::Key_Delete:
            return KeyCommand::Delete;
        default:
            return KeyCommand::None;
        }
    }
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_Insert))
        return KeyCommand::CopyLink;
    return KeyCommand::None;
}

bool BookmarkList::event(QEvent* event)
{
    // The window's shortcuts (Ctrl+C copies the board's message) give way while the list has the focus.
    if (event->type() == QEvent::ShortcutOverride && CommandOf(static_cast<QKeyEvent*>(event)) != KeyCommand::None) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void BookmarkList::keyPressEvent(QKeyEvent* event)
{
    const KeyCommand command = CommandOf(event);
    if (command == KeyCommand::None) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit KeyCommandRequested(command);
}

QStringList BookmarkList::mimeTypes() const
{
    return {BookmarkDragType()};
}

QMimeData* BookmarkList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // The model hands each row over once per column.
    QList<QTreeWidgetItem*> ordered = items;
    std::sort(ordered.begin(), ordered.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return indexOfTopLevelItem(a) < indexOfTopLevelItem(b);
    });
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    QList<qint32> ids;
    for (const QTreeWidgetItem* item : ordered)
        ids << IdOf(item);
    return BookmarkDragData(ids).release();
}

} // namespace brevanto
