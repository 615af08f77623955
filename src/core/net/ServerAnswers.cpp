/*
 * Reads the short answers of the post, last-change and version scripts, and the error element of a
 * messages reply. Both post readers treat "ERROR" anywhere in the reply as a refusal. Otherwise
 * fields are taken with ExtractTag from copies of the reply, so the caller's array is never
 * changed.
 */
#include "core/net/ServerAnswers.h"

#include "core/net/ExtractTag.h"
#include "core/net/ServerDate.h"
#include "core/net/ServerNumber.h"
#include "core/net/ServerText.h"

#include <limits>

namespace brevanto {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The elements ID and DATE of an answer, each the first of its name.
struct IdAndDate final {
    QByteArray id;
    QByteArray date;
};

IdAndDate ReadIdAndDate(const QByteArray& reply)
{
    QByteArray text = reply;
    IdAndDate result;
    result.id = ExtractTag("ID", text);
    // ExtractTag takes ID out of text, so DATE is read from a fresh copy, making each the first of
    // its name in the whole reply.
    text = reply;
    result.date = ExtractTag("DATE", text);
    return result;
}

} // namespace

RMessagePostAnswer ReadMessagePostAnswer(const QByteArray& reply)
{
    RMessagePostAnswer answer;
    if (reply.contains("ERROR")) {
        answer.Result = RMessagePostAnswer::Kind::Refused;
        // Position 6 skips "ERROR" and one more character. For "ERROR 12 Bad\r\n" (14 bytes), the
        // digits give code 12, the blank is skipped to position 9, and 14-9-2 = 3 bytes give
        // "Bad".
        qsizetype pos = 6;
        qint64 code = 0;
        for (; pos < reply.size() && IsDigit(reply[pos]); ++pos)
            code = std::min<qint64>(code * 10 + (reply[pos] - '0'), std::numeric_limits<int>::max());
        while (pos < reply.size() && reply[pos] == ' ')
            ++pos;
        answer.ErrorCode = static_cast<int>(code);
        // Two bytes or fewer left means only the line end, so ErrorText stays empty.
        if (reply.size() - pos > 2)
            answer.ErrorText = DecodeServerText(QByteArrayView(reply).sliced(pos, reply.size() - pos - 2));
        return answer;
    }
    const IdAndDate fields = ReadIdAndDate(reply);
    // With either field missing the answer stays NoAnswer; the parsers below, which can raise, run
    // only when both are present.
    if (fields.id.isEmpty() || fields.date.isEmpty())
        return answer;
    answer.Id = ParseServerInt(fields.id);
    answer.Date = ParseServerDate(fields.date);
    answer.DateText = DecodeServerText(fields.date);
    answer.Result = RMessagePostAnswer::Kind::Accepted;
    return answer;
}

RBookmarkPostAnswer ReadBookmarkPostAnswer(const QByteArray& reply)
{
    RBookmarkPostAnswer answer;
    if (reply.contains("ERROR")) {
        answer.Result = RBookmarkPostAnswer::Kind::Refused;
        const qsizetype blank = reply.indexOf(' ');
        // The text starts after the first blank anywhere in the reply. With no blank, the whole
        // reply is used, "ERROR" included.
        answer.ErrorText = DecodeServerText(blank < 0 ? QByteArrayView(reply) : QByteArrayView(reply).sliced(blank + 1));
        return answer;
    }
    const IdAndDate fields = ReadIdAndDate(reply);
    if (fields.id.isEmpty() || fields.date.isEmpty())
        return answer;
    answer.Id = ParseServerInt(fields.id);
    answer.Result = RBookmarkPostAnswer::Kind::Accepted;
    return answer;
}

std::optional<qint32> ReadLastChange(const QByteArray& reply)
{
    QByteArray text = reply;
    const QByteArray id = ExtractTag("ID", text);
    // An empty or missing ID is nullopt. Only non-empty text can reach ParseServerInt and raise.
    if (id.isEmpty())
        return std::nullopt;
    return ParseServerInt(id);
}

QString ReadVersion(const QByteArray& reply)
{
    QByteArray text = reply;
    return DecodeServerText(ExtractTag("VERSION", text));
}

std::optional<QString> ReadReplyError(const QByteArray& reply)
{
    static constexpr QByteArrayView kOpen = "<ERROR>";
    const qsizetype open = reply.indexOf(kOpen);
    if (open < 0)
        return std::nullopt;
    // With no "</ERROR>" the text runs to the end of the reply.
    QByteArrayView text = QByteArrayView(reply).sliced(open + kOpen.size());
    const qsizetype close = text.indexOf(QByteArrayView("</ERROR>"));
    if (close >= 0)
        text = text.first(close);
    qsizetype start = 0;
    // For example, "<ERROR> 3 Denied</ERROR>" gives "Denied". Digits that begin the message itself
    // are stripped as well.
    while (start < text.size() && (text[start] == ' ' || IsDigit(text[start])))
        ++start;
    return DecodeServerText(text.sliced(start));
}

} // namespace brevanto
