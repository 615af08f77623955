#include "gui/bookmarks/BookmarkDragData.h"

#include <QMimeData>
#include <QStringList>

namespace brevanto {

QString BookmarkDragType()
{
    return QStringLiteral("application/x-brevanto-bookmark-ids");
}

std::unique_ptr<QMimeData> BookmarkDragData(const QList<qint32>& ids)
{
    QStringList numbers;
    for (const qint32 id : ids)
        numbers << QString::number(id);
    auto data = std::make_unique<QMimeData>();
    data->setData(BookmarkDragType(), numbers.join(QLatin1Char(' ')).toLatin1());
    return data;
}

bool CarriesBookmarks(const QMimeData* data)
{
    return data && data->hasFormat(BookmarkDragType());
}

QList<qint32> DraggedBookmarks(const QMimeData* data)
{
    if (!CarriesBookmarks(data))
        return {};
    QList<qint32> ids;
    const QList<QByteArray> numbers = data->data(BookmarkDragType()).split(' ');
    for (const QByteArray& number : numbers) {
        bool ok = false;
        const int id = number.toInt(&ok);
        if (!ok)
            return {};
        ids << id;
    }
    return ids;
}

} // namespace brevanto
