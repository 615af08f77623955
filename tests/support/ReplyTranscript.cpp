/*
 * Writes two transcripts of one messages reply in the same line format, so tests can compare them
 * byte for byte. The naive transcript comes from repeated ExtractTag calls on the whole text; the
 * reader transcript comes from ReplyReader. Each lists QNT and MARK, then every CMSG and MSG
 * block, USERS, BDAYS and every BM block, then REST and whatever text is left. A ProtocolError
 * while reading changes or bookmarks ends the transcript at once with an error line and the rest.
 * An unreadable message is written with its raw block, and the walk stops or goes on as the caller
 * chose. CompareCursorSteps similarly checks TagCursor against ExtractTag on a plain copy of the
 * text.
 */
#include "ReplyTranscript.h"

#include "core/net/ExtractTag.h"
#include "core/net/ProtocolError.h"
#include "core/net/ReplyReader.h"
#include "core/net/ServerDate.h"
#include "core/net/ServerNumber.h"
#include "core/net/ServerText.h"
#include "core/net/TagCursor.h"

namespace brevanto::test {

namespace {

// Appends "key value\n" without a temporary per piece: the fuzz target writes two transcripts
// of every small input.
void Put(QByteArray& out, QByteArrayView key, const QString& value)
{
    out.append(key);
    out.append(' ');
    out.append(value.toUtf8());
    out.append('\n');
}

QByteArray Line(QByteArrayView key, const QString& value)
{
    QByteArray line;
    Put(line, key, value);
    return line;
}

QString Optional(const std::optional<qint32>& value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

QString MessageLine(const RMsgRecord& r)
{
    // Square brackets mark the edges of each text field, so empty values or values with blanks
    // stay visible. An invalid date is written as a dash.
    return QStringLiteral("%1 %2 %3 [%4] [%5] [%6] [%7]")
        .arg(r.Id)
        .arg(r.ParentId)
        .arg(r.ThemeId)
        .arg(r.Author, r.Date.isValid() ? FormatServerDate(r.Date) : QStringLiteral("-"), r.Subj, r.Text);
}

QString ChangeLine(const RChangeRecord& c)
{
    // The kind is written as its underlying number, and an absent message id as a dash.
    return QStringLiteral("%1 %2 %3").arg(c.ChangeId).arg(static_cast<int>(c.Type)).arg(Optional(c.MessageId));
}

QString BookmarkLine(const RBookmarkNews& b)
{
    return QStringLiteral("%1 %2 %3 [%4] [%5] [%6] %7 %8")
        .arg(b.Id)
        .arg(Optional(b.MessageId), Optional(b.ThemeId), b.Date, b.Descr, b.Group)
        .arg(static_cast<int>(b.Change))
        .arg(Optional(b.ChangeId));
}

std::optional<qint32> NaiveOptional(const QByteArray& text)
{
    // An empty tag value gives nullopt. A non-empty one goes to ParseServerInt, and any failure
    // there passes to the caller.
    return text.isEmpty() ? std::nullopt : std::optional<qint32>(ParseServerInt(text));
}

// The reference reading, step by step as the merge reads a reply.
RChangeRecord NaiveChange(QByteArray block)
{
    // ExtractTag removes what it returns from the block, as the loops below rely on, so tags are
    // taken in this fixed order.
    const QByteArray id = ExtractTag("ID", block);
    const QByteArray mid = ExtractTag("MID", block);
    const QByteArray type = ExtractTag("TYPE", block);
    RChangeRecord c;
    c.ChangeId = ParseServerInt(id);
    // A TYPE other than D or U keeps the record's default kind and message id. A deletion needs
    // MID to parse; an update accepts an empty one.
    if (type == "D") {
        c.Type = RChangeRecord::Kind::Deleted;
        c.MessageId = ParseServerInt(mid);
    } else if (type == "U") {
        c.Type = RChangeRecord::Kind::Updated;
        c.MessageId = NaiveOptional(mid);
    }
    return c;
}

RBookmarkNews NaiveBookmark(QByteArray block)
{
    QByteArray fields[8];
    const char* names[] = {"ID", "MID", "TID", "DATE", "DESCR", "GROUP", "CT", "CID"};
    // All eight tags are extracted before any is parsed, so the removals happen in the same order
    // whichever field later fails.
    for (int i = 0; i < 8; ++i)
        fields[i] = ExtractTag(names[i], block);
    RBookmarkNews b;
    b.Id = ParseServerInt(fields[0]);
    b.MessageId = NaiveOptional(fields[1]);
    b.ThemeId = NaiveOptional(fields[2]);
    b.Date = DecodeServerText(fields[3]);
    b.Descr = UnescapeServerText(DecodeServerText(fields[4]));
    b.Group = UnescapeServerText(DecodeServerText(fields[5]));
    if (fields[6] == "D")
        b.Change = RBookmarkNews::Kind::Deleted;
    else if (fields[6] == "U")
        b.Change = RBookmarkNews::Kind::Changed;
    // The change id is read whenever CT is present, even when CT is neither D nor U.
    if (!fields[6].isEmpty())
        b.ChangeId = ParseServerInt(fields[7]);
    return b;
}

// Fills the record as far as it can be read; raises at the first unreadable field.
void NaiveMessage(QByteArray block, RMsgRecord& r)
{
    // Fields are assigned as they parse. After a ProtocolError the record keeps everything before
    // the failing field, and the unreadable line prints it.
    r.Id = ParseServerInt(ExtractTag("ID", block));
    r.ParentId = ParseServerInt(ExtractTag("PID", block));
    r.ThemeId = ParseServerInt(ExtractTag("TID", block));
    r.Author = DecodeServerText(ExtractTag("AUTH", block));
    r.Date = ParseServerDate(ExtractTag("DATE", block));
    r.Subj = UnescapeServerText(DecodeServerText(ExtractTag("SUBJ", block)));
    r.Text = UnescapeServerText(DecodeServerText(ExtractTag("TEXT", block)));
}

} // namespace

QByteArray NaiveReplyTranscript(QByteArray reply, AfterUnreadable after)
{
    QByteArray out;
    out.reserve(reply.size() * 2 + 256);
    // A missing or unparsable QNT or MARK is written as 0 instead of ending the transcript.
    Put(out, "QNT", QString::number(TryParseServerInt(ExtractTag("QNT", reply)).value_or(0)));
    Put(out, "MARK", QString::number(TryParseServerInt(ExtractTag("MARK", reply)).value_or(0)));
    try {
        for (QByteArray block = ExtractTag("CMSG", reply); !block.isEmpty(); block = ExtractTag("CMSG", reply))
            Put(out, "CMSG", ChangeLine(NaiveChange(block)));
    } catch (const ProtocolError& e) {
        // Once an error is hit, nothing more is walked: the error line is followed directly by the
        // remaining text.
        return out + Line("CMSG-ERROR", e.Message()) + "REST " + reply;
    }
    while (reply.contains("<MSG>") && reply.contains("</MSG>")) {
        // The raw block is located by position before ExtractTag consumes it. Adding 5 starts the
        // search past "<MSG>", and adding 6 keeps the whole "</MSG>". If no closing tag follows
        // the first opening one, raw is empty.
        const qsizetype open = reply.indexOf("<MSG>");
        const qsizetype close = reply.indexOf("</MSG>", open + 5);
        const QByteArray raw = close < 0 ? QByteArray() : reply.mid(open, close + 6 - open);
        const QByteArray block = ExtractTag("MSG", reply);
        RMsgRecord record;
        try {
            NaiveMessage(block, record);
            Put(out, "MSG", MessageLine(record));
        } catch (const ProtocolError& e) {
            out += Line("MSG-UNREADABLE", MessageLine(record) + u' ' + e.Message()) + "RAW " + raw + '\n';
            // With no closing tag after the opening one, the walk ends even under GoOn.
            if (after == AfterUnreadable::Stop || close < 0)
                break;
        }
    }
    Put(out, "USERS", DecodeServerText(ExtractTag("USERS", reply)));
    Put(out, "BDAYS", DecodeServerText(ExtractTag("BDAYS", reply)));
    try {
        for (QByteArray block = ExtractTag("BM", reply); !block.isEmpty(); block = ExtractTag("BM", reply))
            Put(out, "BM", BookmarkLine(NaiveBookmark(block)));
    } catch (const ProtocolError& e) {
        return out + Line("BM-ERROR", e.Message()) + "REST " + reply;
    }
    return out + "REST " + reply;
}

QByteArray ReaderReplyTranscript(const QByteArray& reply, AfterUnreadable after)
{
    // Same order and format as the naive walk, but the reader keeps its own position, and the rest
    // comes from RemainingText.
    ReplyReader reader(reply);
    QByteArray out;
    out.reserve(reply.size() * 2 + 256);
    Put(out, "QNT", QString::number(reader.ReadQuantity()));
    Put(out, "MARK", QString::number(reader.ReadMark()));
    try {
        while (const auto change = reader.NextChange())
            Put(out, "CMSG", ChangeLine(*change));
    } catch (const ProtocolError& e) {
        return out + Line("CMSG-ERROR", e.Message()) + "REST " + reader.RemainingText();
    }
    for (;;) {
        const RMessageRead read = reader.NextMessage();
        if (read.Result == RMessageRead::Kind::End)
            break;
        if (read.Result == RMessageRead::Kind::Message) {
            Put(out, "MSG", MessageLine(read.Record));
            continue;
        }
        // RawBlock gives the block text that the naive walk slices out by position.
        out += Line("MSG-UNREADABLE", MessageLine(read.Record) + u' ' + read.Error) + "RAW " + read.RawBlock() + '\n';
        if (after == AfterUnreadable::Stop)
            break;
    }
    Put(out, "USERS", reader.ReadUsers());
    Put(out, "BDAYS", reader.ReadBirthdays());
    try {
        while (const auto news = reader.NextBookmark())
            Put(out, "BM", BookmarkLine(*news));
    } catch (const ProtocolError& e) {
        return out + Line("BM-ERROR", e.Message()) + "REST " + reader.RemainingText();
    }
    return out + "REST " + reader.RemainingText();
}

QString CompareCursorSteps(const QByteArray& text, const std::vector<CursorStep>& steps)
{
    TagCursor cursor(text);
    QByteArray plain = text;
    for (size_t i = 0; i < steps.size(); ++i) {
        const CursorStep& step = steps[i];
        // Written only for a difference, with the text before the step read again: the fuzz
        // target runs this on every small input.
        const auto where = [&] {
            QByteArray before = text;
            for (size_t j = 0; j < i; ++j) {
                if (steps[j].kind == CursorStep::Kind::Extract)
                    (void)ExtractTag(steps[j].argument, before);
            }
            return QStringLiteral("step %1 (%2 %3) on [%4]: ")
                .arg(i)
                .arg(step.kind == CursorStep::Kind::Extract ? QStringLiteral("extract") : QStringLiteral("contains"),
                     QString::fromLatin1(step.argument), QString::fromLatin1(before));
        };
        if (step.kind == CursorStep::Kind::Extract) {
            const QByteArray expected = ExtractTag(step.argument, plain);
            const QByteArray actual = cursor.Extract(step.argument);
            if (actual != expected)
                return where() + QStringLiteral("value [%1], expected [%2]").arg(QString::fromLatin1(actual), QString::fromLatin1(expected));
        } else {
            const bool expected = plain.contains(step.argument);
            if (cursor.Contains(step.argument) != expected)
                return where() + QStringLiteral("contains gave %1").arg(!expected);
        }
        const QByteArray now = cursor.Text();
        // Comparing the whole text after every step also catches a cursor that consumes
        // differently while returning the right value.
        if (now != plain)
            return where() + QStringLiteral("text [%1], expected [%2]").arg(QString::fromLatin1(now), QString::fromLatin1(plain));
    }
    return {};
}

} // namespace brevanto::test
