/*
 * Reads the bookmarks for the bookmarks tab through the data module's shared query iqQuery,
 * turning rows into ListedBookmark or BookmarkTarget values. Both methods set the statement, open
 * it, read what they need and close it through a scope guard. Because iqQuery is shared, another
 * read that is still going on it is replaced by either call.
 */
#include "core/store/BookmarkListing.h"

#include "core/store/CommonDataModule.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

// A NULL column becomes nullopt and any other value its integer, so an absent target stays apart
// from a target numbered 0.
std::optional<qint32> OptionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<qint32>(value.toInt());
}

} // namespace

BookmarkListing::BookmarkListing(TCDM& cdm)
    : cdm_(cdm)
{
}

QList<ListedBookmark> BookmarkListing::All()
{
    SqlQuery& query = cdm_.iqQuery;
    // A null group sorts with the empty one, so that the two stay one run of rows.
    query.SetSQL(QStringLiteral("SELECT\n"
                                "  b.id, coalesce(b.group_name, '') group_name, b.descr, b.message_id, b.theme_id,\n"
                                "  mm.subj message_subj, mm.author message_author, mm.message_date,\n"
                                "  mt.subj theme_subj, mt.author theme_author, mt.message_date theme_date\n"
                                "FROM\n"
                                "  bookmarks b LEFT JOIN messages mm ON mm.id=b.message_id\n"
                                "              LEFT JOIN messages mt ON mt.id=b.theme_id\n"
                                "WHERE\n"
                                "  b.status<>'D'\n"
                                "ORDER BY\n"
                                "  2, b.theme_id NULLS FIRST, b.message_id NULLS FIRST"));
    // The guard closes the shared query on every exit, including a throw from Open or from a field
    // read.
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QList<ListedBookmark> rows;
    for (; !query.Eof(); query.Next()) {
        ListedBookmark row;
        row.Id = query.Field(0).toInt();
        row.Group = query.Field(1).toString();
        row.Comment = query.Field(2).toString();
        row.MessageId = OptionalInt(query.Field(3));
        row.ThemeId = OptionalInt(query.Field(4));
        // Columns 5 to 7 hold the message's subject, author and date, and 8 to 10 the theme's. For
        // example, a row with message_id null and theme_id 42 reads columns 8, 9 and 10. When the
        // LEFT JOIN found no message, those fields are null and convert to empty values.
        const int first = row.IsTheme() ? 8 : 5;
        row.Subject = query.Field(first).toString();
        row.Author = query.Field(first + 1).toString();
        row.Date = query.Field(first + 2).toDateTime();
        rows.append(row);
    }
    return rows;
}

std::optional<BookmarkTarget> BookmarkListing::Target(qint32 id)
{
    SqlQuery& query = cdm_.iqQuery;
    query.SetSQL(QStringLiteral("SELECT message_id, theme_id FROM bookmarks WHERE ID=:ID AND status<>'D'"));
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    if (query.Eof())
        return std::nullopt;
    // The message column is checked first, so a row with both set opens as a message bookmark, as
    // IsTheme also decides.
    if (const std::optional<qint32> message = OptionalInt(query.Field(0)))
        return BookmarkTarget{BookmarkTarget::Kind::Message, *message};
    if (const std::optional<qint32> theme = OptionalInt(query.Field(1)))
        return BookmarkTarget{BookmarkTarget::Kind::Theme, *theme};
    // The row exists but both targets are null.
    return std::nullopt;
}

} // namespace brevanto
