#include "core/store/SqlParams.h"

namespace brevanto {

namespace {

// A name must start with a letter or underscore, so ":1" is copied as plain text.
bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

} // namespace

ParsedStatement ParseNamedParams(const QString& text)
{
    ParsedStatement result;
    result.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or identifier; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // j stops on the closing quote, or at n when the quote is never closed; either way the
            // copy runs no further than the end of the text.
            j = qMin(j + 1, n);
            result.sql += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            qsizetype j = text.indexOf(u'\n', i);
            j = j < 0 ? n : j;
            result.sql += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result.sql += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && IsNameStart(text[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && IsNamePart(text[j]))
                ++j;
            const QString name = text.mid(i + 1, j - i - 1).toUpper();
            qsizetype index = result.names.indexOf(name);
            if (index < 0) {
                index = result.names.size();
                result.names.append(name);
            }
            result.markers.append(static_cast<int>(index));
            result.sql += u'?';
            i = j;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

} // namespace brevanto
