/*
 * Parses and formats the server's "yyyy-MM-dd HH:mm:ss" dates. ParseServerDate walks the text
 * once, with ReadField and Expect sharing and advancing one position. At the first mismatch it
 * calls Unreadable, which throws ProtocolError quoting the text.
 */
#include "core/net/ServerDate.h"

#include "core/net/ProtocolError.h"
#include "core/net/ServerText.h"

namespace brevanto {

namespace {

// Reads minDigits..maxDigits decimal digits at pos; -1 when there are fewer than minDigits.
int ReadField(QByteArrayView text, qsizetype& pos, int minDigits, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // Reading stops at maxDigits even when more digits follow. So in "2011-005-01", month takes
    // "00" and the next Expect meets '5' and fails.
    while (digits < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits ? value : -1;
}

bool Expect(QByteArrayView text, qsizetype& pos, char separator)
{
    if (pos >= text.size() || text[pos] != separator)
        return false;
    ++pos;
    return true;
}

[[noreturn]] void Unreadable(QByteArrayView text)
{
    throw ProtocolError(QuoteForError(DecodeServerText(text)) + QStringLiteral(" is not a valid date and time"));
}

} // namespace

QString ServerDateFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QDateTime ParseServerDate(QByteArrayView text)
{
    qsizetype pos = 0;
    // The year must be exactly four digits, so "11-05-05" is rejected.
    const int year = ReadField(text, pos, 4, 4);
    if (year < 0 || !Expect(text, pos, '-'))
        Unreadable(text);
    const int month = ReadField(text, pos, 1, 2);
    if (month < 0 || !Expect(text, pos, '-'))
        Unreadable(text);
    const int day = ReadField(text, pos, 1, 2);
    if (day < 0 || !Expect(text, pos, ' '))
        Unreadable(text);
    const int hour = ReadField(text, pos, 1, 2);
    if (hour < 0 || !Expect(text, pos, ':'))
        Unreadable(text);
    const int minute = ReadField(text, pos, 1, 2);
    if (minute < 0 || !Expect(text, pos, ':'))
        Unreadable(text);
    const int second = ReadField(text, pos, 1, 2);
    // Any text after the seconds, such as a fraction or a zone, makes the date unreadable.
    if (second < 0 || pos != text.size())
        Unreadable(text);
    // QDate and QTime reject the 31st of February, the 29th in common years, hour 24 and so on.
    if (year < 1 || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        Unreadable(text);
    // UTC here only keeps the wall-clock fields unchanged; it says nothing about the server's real
    // zone.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

QString FormatServerDate(const QDateTime& dateTime)
{
    // Formats the date and time as they stand, with no zone conversion, so a result of
    // ParseServerDate gives its text back.
    return dateTime.toString(ServerDateFormat());
}

} // namespace brevanto
