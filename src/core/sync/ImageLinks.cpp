#include "core/sync/ImageLinks.h"

namespace brevanto {
namespace {

bool EndsAddress(QChar ch)
{
    return ch == u'\n' || ch == u'\r' || ch == u' ' || ch == u'<' || ch == u'>';
}

bool NamesPicture(QStringView address)
{
    if (address.size() < 4)
        return false;
    for (const auto* ending : {u".JPG", u".GIF", u".PNG", u".JPE", u".JPEG"}) {
        if (address.endsWith(QStringView(ending), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

QList<ImageLink> LinkedImages(const QString& text)
{
    static const QString scheme = QStringLiteral("http://");
    QList<ImageLink> links;
    const QStringView all(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype found = all.indexOf(scheme, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        const qsizetype start = found + scheme.size();
        qsizetype end = start;
        while (end < all.size() && !EndsAddress(all[end]))
            ++end;
        const QStringView address = all.mid(start, end - start);
        if (NamesPicture(address)) {
            const qsizetype slash = address.indexOf(u'/');
            if (slash >= 0)
                links.append({address.left(slash).toString(), address.mid(slash).toString()});
        }
        from = end;
    }
    return links;
}

} // namespace brevanto
