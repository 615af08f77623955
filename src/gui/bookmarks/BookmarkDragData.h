#pragma once

#include <QList>
#include <QtGlobal>
#include <memory>

class QMimeData;

namespace brevanto {

// Bookmarks dragged out of the bookmark list carry their numbers under a type of their own, so a
// drop knows what was dragged without asking the list, and nothing else is taken for them.
[[nodiscard]] std::unique_ptr<QMimeData> BookmarkDragData(const QList<qint32>& ids);
// The numbers a drag carries; empty when it carries no bookmarks.
[[nodiscard]] QList<qint32> DraggedBookmarks(const QMimeData* data);
[[nodiscard]] bool CarriesBookmarks(const QMimeData* data);
// The type the numbers travel under.
[[nodiscard]] QString BookmarkDragType();

} // namespace brevanto
