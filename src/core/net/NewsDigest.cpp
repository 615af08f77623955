/*
 * Builds the news window's text by pulling item elements from the feed one at a time. Each item is
 * decoded from Windows-1251, and its title, description and pubDate are taken from it.
 */
#include "core/net/NewsDigest.h"

#include "core/net/ExtractTag.h"
#include "core/text/Windows1251.h"

namespace brevanto {

QString NewsDigest(QByteArray feed)
{
    // Line feed before carriage return: the window's editor ends a line at each of them.
    const QString lineBreak = QStringLiteral("\n\r");
    QString digest;
    QString item = win1251::Decode(ExtractTag(QByteArrayView("item"), feed));
    // The loop ends at the first extraction that yields an empty item.
    while (!item.isEmpty()) {
        const QString title = ExtractTag(QStringView(u"title"), item);
        const QString description = ExtractTag(QStringView(u"description"), item);
        const QString date = ExtractTag(QStringView(u"pubDate"), item);
        digest += title + lineBreak + description + lineBreak + date + lineBreak
            + QStringLiteral("------------------------") + lineBreak;
        item = win1251::Decode(ExtractTag(QByteArrayView("item"), feed));
    }
    // Runs over the whole digest, so a "&lt;BR&gt;" in a title or a date breaks the line too.
    digest.replace(QStringLiteral("&lt;BR&gt;"), lineBreak);
    return digest;
}

} // namespace brevanto
