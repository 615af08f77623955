/*
 * Builds the refusal shown to the member for bookmark texts. Each field is checked first for
 * characters the code page cannot encode, then, only if all of them encode, for its column width.
 * The lines of both fields are joined with newlines.
 */
#include "core/store/BookmarkCheck.h"

#include "core/text/Windows1251.h"

#include <QStringList>

namespace brevanto {
namespace {

struct Field final {
    // A reference: a Field lives only for the Check call it is built for.
    const QString& value;
    QString name;
    int width;
};

void Check(const Field& field, QStringList& problems)
{
    const QString characters = win1251::Unencodable(field.value);
    if (!characters.isEmpty()) {
        QStringList listed;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            // A surrogate pair is listed as one character; a high surrogate at the very end is
            // listed alone.
            const bool pair = characters.at(i).isHighSurrogate() && i + 1 < characters.size();
            listed << characters.mid(i, pair ? 2 : 1);
            if (pair)
                ++i;
        }
        problems << QStringLiteral("%1: символы, которых нет в кодировке форума, — %2. Замените или удалите их.")
                        .arg(field.name, listed.join(QLatin1Char(' ')));
        // The length check runs only when every character encodes, so a field gets at most one
        // line.
        return;
    }
    // Length counts UTF-16 units, so a character outside the basic plane counts as 2.
    if (field.value.size() > field.width)
        problems << QStringLiteral("%1 длиннее %2 символов (сейчас %3): сократите.")
                        .arg(field.name)
                        .arg(field.width)
                        .arg(field.value.size());
}

} // namespace

QString BookmarkRefusal(const QString& group, const QString& comment)
{
    QStringList problems;
    Check({group, QStringLiteral("Группа закладок"), kBookmarkGroupWidth}, problems);
    Check({comment, QStringLiteral("Комментарий"), kBookmarkCommentWidth}, problems);
    return problems.join(QLatin1Char('\n'));
}

QString GroupNameRefusal(const QString& group)
{
    QStringList problems;
    Check({group, QStringLiteral("Группа закладок"), kBookmarkGroupWidth}, problems);
    return problems.join(QLatin1Char('\n'));
}

} // namespace brevanto
