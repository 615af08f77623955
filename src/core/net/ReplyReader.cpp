/*
 * Turns the tagged text of a messages reply into records. A TagCursor over the reply hands out the
 * content of each QNT, MARK, CMSG, MSG, USERS, BDAYS and BM element in turn, and file-local
 * helpers pull the fields out of each block with ExtractTag and parse them with the server number,
 * date and text readers. NextChange and NextBookmark remember the tag and content they last took,
 * so that LastBlock can rebuild a block whose parsing raised. NextMessage instead catches the
 * error itself and reports it in its result. Once messagesEnded_ is set, every later NextMessage
 * returns End without touching the cursor.
 */
#include "core/net/ReplyReader.h"

#include "core/net/ExtractTag.h"
#include "core/net/ProtocolError.h"
#include "core/net/ServerDate.h"
#include "core/net/ServerNumber.h"
#include "core/net/ServerText.h"

namespace brevanto {

namespace {

// An empty element reads as absent rather than raising. Any other text must be an integer, or
// ParseServerInt raises ProtocolError.
std::optional<qint32> OptionalInt(const QByteArray& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return ParseServerInt(text);
}

// Decodes the server's bytes first and unescapes only then, so the unescaping works on characters
// rather than raw bytes.
QString EscapedText(const QByteArray& text)
{
    return UnescapeServerText(DecodeServerText(text));
}

// Fields are read in this order, each taken out of the block, as the merge reads them.
void ReadMessage(QByteArray block, RMsgRecord& record)
{
    // Each field is stored before the next one can raise, so a ProtocolError leaves record holding
    // what was read so far, which NextMessage reports as Unreadable. block is a by-value copy, so
    // extraction shortens only this copy.
    record.Id = ParseServerInt(ExtractTag("ID", block));
    record.ParentId = ParseServerInt(ExtractTag("PID", block));
    record.ThemeId = ParseServerInt(ExtractTag("TID", block));
    record.Author = DecodeServerText(ExtractTag("AUTH", block));
    record.Date = ParseServerDate(ExtractTag("DATE", block));
    record.Subj = EscapedText(ExtractTag("SUBJ", block));
    record.Text = EscapedText(ExtractTag("TEXT", block));
}

// A TYPE other than "D" or "U" leaves Type as Other and MessageId absent. A Deleted change needs
// an integer MID, so an empty one raises; an Updated one may have an empty MID.
RChangeRecord ReadChange(QByteArray block)
{
    RChangeRecord change;
    const QByteArray id = ExtractTag("ID", block);
    const QByteArray messageId = ExtractTag("MID", block);
    const QByteArray type = ExtractTag("TYPE", block);
    // The change number is parsed before TYPE is looked at, so an unreadable ID raises whatever
    // the type is.
    change.ChangeId = ParseServerInt(id);
    if (type == "D") {
        change.Type = RChangeRecord::Kind::Deleted;
        change.MessageId = ParseServerInt(messageId);
    } else if (type == "U") {
        change.Type = RChangeRecord::Kind::Updated;
        change.MessageId = OptionalInt(messageId);
    }
    return change;
}

// ID must be an integer, while an empty MID or TID reads as absent rather than raising.
RBookmarkNews ReadBookmark(QByteArray block)
{
    RBookmarkNews news;
    const QByteArray id = ExtractTag("ID", block);
    const QByteArray messageId = ExtractTag("MID", block);
    const QByteArray themeId = ExtractTag("TID", block);
    const QByteArray date = ExtractTag("DATE", block);
    const QByteArray descr = ExtractTag("DESCR", block);
    const QByteArray group = ExtractTag("GROUP", block);
    const QByteArray changeType = ExtractTag("CT", block);
    const QByteArray changeId = ExtractTag("CID", block);
    news.Id = ParseServerInt(id);
    news.MessageId = OptionalInt(messageId);
    news.ThemeId = OptionalInt(themeId);
    news.Date = DecodeServerText(date);
    news.Descr = EscapedText(descr);
    news.Group = EscapedText(group);
    // Any other CT, including an empty one, keeps the default Kind New.
    if (changeType == "D")
        news.Change = RBookmarkNews::Kind::Deleted;
    else if (changeType == "U")
        news.Change = RBookmarkNews::Kind::Changed;
    // CID is parsed whenever CT is non-empty, even for an unknown CT. For example, CT "X" with CID
    // "7" gives New with ChangeId 7, while an empty CID then raises.
    if (!changeType.isEmpty())
        news.ChangeId = ParseServerInt(changeId);
    return news;
}

} // namespace

ReplyReader::ReplyReader(QByteArray reply, CursorPassage* passage)
    : cursor_(std::move(reply), passage)
{
}

qint32 ReplyReader::ReadQuantity()
{
    // Any failure reads as 0: an absent element, and text such as "12a" or a value past the qint32
    // range.
    return TryParseServerInt(cursor_.Extract("QNT")).value_or(0);
}

qint32 ReplyReader::ReadMark()
{
    return TryParseServerInt(cursor_.Extract("MARK")).value_or(0);
}

std::optional<RChangeRecord> ReplyReader::NextChange()
{
    const QByteArray block = cursor_.Extract("CMSG");
    // The tag and block are recorded before the empty check and before ReadChange can raise, so
    // LastBlock describes exactly the block that raised.
    lastTag_ = "CMSG";
    lastBlock_ = block;
    if (block.isEmpty())
        return std::nullopt;
    return ReadChange(block);
}

RMessageRead ReplyReader::NextMessage()
{
    RMessageRead read;
    // Without both markers there is no block to take, so End is returned and stays latched.
    if (messagesEnded_ || !cursor_.Contains("<MSG>") || !cursor_.Contains("</MSG>")) {
        messagesEnded_ = true;
        return read;
    }
    // Take gives nullopt when "<MSG>" has no "</MSG>" after it. ReadMessage then gets an empty
    // array, whose empty ID raises, so the result is Unreadable with Block absent, and End
    // follows.
    read.Block = cursor_.Take("MSG");
    if (!read.Block)
        messagesEnded_ = true;
    try {
        ReadMessage(read.Block.value_or(QByteArray()), read.Record);
        read.Result = RMessageRead::Kind::Message;
    } catch (const ProtocolError& error) {
        read.Result = RMessageRead::Kind::Unreadable;
        read.Error = error.Message();
    }
    return read;
}

QString ReplyReader::ReadUsers()
{
    return DecodeServerText(cursor_.Extract("USERS"));
}

QString ReplyReader::ReadBirthdays()
{
    return DecodeServerText(cursor_.Extract("BDAYS"));
}

std::optional<RBookmarkNews> ReplyReader::NextBookmark()
{
    // Recorded before parsing, as in NextChange.
    const QByteArray block = cursor_.Extract("BM");
    lastTag_ = "BM";
    lastBlock_ = block;
    if (block.isEmpty())
        return std::nullopt;
    return ReadBookmark(block);
}

RTakenBlock ReplyReader::LastBlock() const
{
    RTakenBlock taken;
    // Before any NextChange or NextBookmark, an empty RTakenBlock is returned.
    if (lastTag_.isEmpty())
        return taken;
    const QByteArray tag = lastTag_.toByteArray();
    taken.Raw = "<" + tag + ">" + lastBlock_ + "</" + tag + ">";
    // A copy is needed because ExtractTag takes elements out of the array and this method is
    // const. TryParseServerInt is used here, so an unreadable ID gives 0 instead of raising a
    // second time.
    QByteArray block = lastBlock_;
    const std::optional<qint32> id = TryParseServerInt(ExtractTag("ID", block));
    taken.Id = id.value_or(0);
    // For a CMSG, ID is the change number. For a BM, CID counts only when CT is non-empty,
    // matching ReadBookmark.
    if (lastTag_ == "CMSG")
        taken.ChangeId = id;
    else if (!ExtractTag("CT", block).isEmpty())
        taken.ChangeId = TryParseServerInt(ExtractTag("CID", block));
    return taken;
}

QByteArray ReplyReader::RemainingText() const
{
    return cursor_.Text();
}

} // namespace brevanto
