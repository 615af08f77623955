// The forum's client scripts: what each endpoint answers.
#include "Forum.h"

#include "ForumEmulator.h"
#include "FormItems.h"
#include "RequestShape.h"
#include "WireFormat.h"

#include <QRegularExpression>

#include <algorithm>

namespace brevanto::emulator {

namespace {

// Every reply line ends with this.
const QByteArray CrLf = "\r\n";

QByteArray Number(int value) { return QByteArray::number(value); }
// Zero comes out as an empty value: 0 gives an empty array, while 12 gives "12".
QByteArray OptionalNumber(int value) { return value ? Number(value) : QByteArray(); }

QString BadCredentials() { return QStringLiteral("Неверное имя пользователя или пароль"); }
QString BadRequest() { return QStringLiteral("Неверный запрос"); }

// The refusal of a post: "ERROR", a blank, the code, a blank, the text, CR LF.
Reply PostRefusal(int code, const QString& text)
{
    Reply reply;
    // Code 4 gives "ERROR 4 ", then the text in Windows1251, then CR LF.
    reply.body = "ERROR " + Number(code) + ' ' + Windows1251(text) + CrLf;
    return reply;
}

// The refusal of a bookmark post: "ERROR", a blank, the text, CR LF.
Reply BookmarkRefusal(const QString& text)
{
    Reply reply;
    reply.body = "ERROR " + Windows1251(text) + CrLf;
    return reply;
}

// A messages reply that failed as a whole; the code and the text share the element.
Reply MessagesRefusal(int code, const QString& text)
{
    Reply reply;
    // Marked so Handle wraps it with a length element, like a successful messages reply.
    reply.startsWithLength = true;
    reply.body = Element("ERROR", Number(code) + ' ' + Windows1251(text)) + CrLf;
    return reply;
}

Reply Accepted(int id, const QDateTime& date)
{
    Reply reply;
    // The two elements share one line, ended by CR LF.
    reply.body = Element("ID", Number(id)) + Element("DATE", ServerDate(date)) + CrLf;
    return reply;
}

// "DATE=" value: year in as many digits as it has, month and day in two.
std::optional<QDate> ParseDay(const QString& text)
{
    // Built once and reused; a one-digit month or day fails the pattern.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,6})-(\\d\\d)-(\\d\\d)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // QDate rejects days that do not exist, such as month 13, so those are refused as well.
    return day.isValid() ? std::optional(day) : std::nullopt;
}

} // namespace

// A request a strict server cannot read is refused the way its script refuses a bad request.
Reply Forum::MisshapenRequest(const RecordedRequest& request, const QString& problem)
{
    // The problem is logged with its path for tests to inspect. Each client script refuses with
    // its own format and code 4; any other path gets a bare ERROR element.
    shapeProblems_.append(QString::fromLatin1(request.path) + QStringLiteral(": ") + problem);
    const QByteArray& path = request.path;
    if (path == "/cgi-bin/board/client/get_messages.pl")
        return MessagesRefusal(4, BadRequest());
    if (path == "/cgi-bin/board/client/post_bookmark.pl")
        return BookmarkRefusal(BadRequest());
    if (path == "/cgi-bin/board/client/post_message.pl" || path == "/cgi-bin/board/client/readmark.pl")
        return PostRefusal(4, BadRequest());
    Reply reply;
    reply.body = Element("ERROR", Windows1251(BadRequest())) + CrLf;
    return reply;
}

std::optional<Reply> Forum::Answer(const RecordedRequest& request)
{
    // The forum lock is held for the whole request. The shape check comes first, so a misshapen
    // request changes no state.
    std::lock_guard lock(mutex_);
    const QByteArray& path = request.path;
    if (const QString problem = ShapeProblem(request); !problem.isEmpty())
        return MisshapenRequest(request, problem);
    if (path == "/cgi-bin/board/client/get_messages.pl") {
        // The first query key decides: MSG_ID asks for a single message, and any other key goes to
        // the list query.
        if (FormItems(request.query).FirstKey() == "MSG_ID")
            return GetOneMessage(request);
        return GetMessages(request);
    }
    if (path == "/cgi-bin/board/client/get_last_change.pl")
        return GetLastChange();
    if (path == "/cgi-bin/board/client/post_message.pl")
        return PostMessage(request);
    if (path == "/cgi-bin/board/client/post_bookmark.pl")
        return PostBookmark(request);
    if (path == "/cgi-bin/board/client/readmark.pl")
        return PostReadMark(request);
    if (path == "/cgi-bin/board/client/version.pl")
        return GetVersion();
    if (path == "/cgi-bin/news/newsrss.pl")
        return GetNews();
    // Static files are looked up by exact path; returning nullopt makes the caller answer 404.
    const auto file = files_.constFind(path);
    if (file != files_.constEnd()) {
        Reply reply;
        reply.contentType = file->contentType;
        reply.body = file->bytes;
        return reply;
    }
    return std::nullopt;
}

// Appended piece by piece: a reply may hold tens of thousands of blocks.
void Forum::AppendMessageBlock(QByteArray& out, const ForumMessage& message) const
{
    // Messages listed in damaged_ get a date that cannot exist in place of their own.
    const QByteArray date = damaged_.count(message.id) ? QByteArray("2011-02-31 25:61:61") : ServerDate(message.date);
    out.append("<MSG><ID>").append(Number(message.id)).append("</ID><PID>");
    out.append(Number(message.parentId)).append("</PID><TID>").append(Number(message.themeId));
    out.append("</TID><AUTH>").append(Windows1251(message.author)).append("</AUTH><DATE>");
    out.append(date).append("</DATE><SUBJ>").append(EscapedText(message.subject));
    out.append("</SUBJ><TEXT>").append(EscapedText(message.text)).append("</TEXT></MSG>\r\n");
}

void Forum::Order(std::vector<const ForumMessage*>& selected) const
{
    // selected arrives in ascending id order, which ByNumber keeps.
    switch (replyOrder_) {
    case ReplyOrder::ByNumber:
        break;
    case ReplyOrder::AnswersBeforeRoots:
        // Replies (parentId not 0) move ahead of theme roots; each group keeps its id order.
        std::stable_partition(selected.begin(), selected.end(),
                              [](const ForumMessage* m) { return m->parentId != 0; });
        break;
    case ReplyOrder::ThemesReversed:
        // Highest theme number first; stable_sort keeps id order within a theme.
        std::stable_sort(selected.begin(), selected.end(), [](const ForumMessage* a, const ForumMessage* b) {
            return a->themeId > b->themeId;
        });
        break;
    }
}

Reply Forum::GetMessages(const RecordedRequest& request)
{
    const FormItems query(request.query);
    const QByteArray selector = query.FirstKey();
    std::vector<const ForumMessage*> selected;
    if (selector == "ID") {
        // upper_bound makes the bound exclusive: ID=10 selects 11 and later.
        const std::optional<int> after = query.Number("ID");
        if (!after)
            return MessagesRefusal(4, BadRequest());
        for (auto it = messages_.upper_bound(*after); it != messages_.end(); ++it)
            selected.push_back(&it->second);
    } else if (selector == "DATE") {
        const std::optional<QDate> day = ParseDay(query.Text("DATE").value_or(QString()));
        if (!day)
            return MessagesRefusal(4, BadRequest());
        // Counts from midnight of the given day, so the whole day is included.
        const QDateTime from(*day, QTime(0, 0));
        for (const auto& [id, message] : messages_) {
            if (message.date >= from)
                selected.push_back(&message);
        }
    } else if (selector == "THEME_ID") {
        const std::optional<int> theme = query.Number("THEME_ID");
        if (!theme)
            return MessagesRefusal(4, BadRequest());
        for (const auto& [id, message] : messages_) {
            if (message.themeId == *theme)
                selected.push_back(&message);
        }
    } else {
        return MessagesRefusal(4, BadRequest());
    }

    const std::optional<QString> user = query.Text("USER");
    // The presence of PASS alone makes the request a member's, even when it is empty; wrong
    // credentials then give code 3.
    const bool member = query.Has("PASS");
    if (member && !Authentic(user, query.Text("PASS")))
        return MessagesRefusal(3, BadCredentials());
    std::optional<int> knownChange;
    // A present LCID that is not a number is refused with code 4; an absent one sends no change
    // blocks.
    if (query.Has("LCID")) {
        knownChange = query.Number("LCID");
        if (!knownChange)
            return MessagesRefusal(4, BadRequest());
    }
    int knownBookmark = 0;
    int knownBookmarkChange = 0;
    if (member) {
        // A client whose only bookmarks are its own unsent ones names a negative highest number.
        const QString bmidText = query.Text("BMID").value_or(QStringLiteral("0"));
        // Any negative BMID, such as "-5", counts as 0, so every bookmark that is not deleted
        // comes plain. A missing BMCID also counts as 0.
        const std::optional<int> bmid =
            bmidText.startsWith(u'-') && ParseNumber(bmidText.mid(1)) ? std::optional(0) : ParseNumber(bmidText);
        const std::optional<int> bmcid = query.Has("BMCID") ? query.Number("BMCID") : std::optional(0);
        if (!bmid || !bmcid)
            return MessagesRefusal(4, BadRequest());
        knownBookmark = *bmid;
        knownBookmarkChange = *bmcid;
    }

    Order(selected);

    Reply reply;
    reply.startsWithLength = true;
    QByteArray& body = reply.body;
    // QNT counts the selected messages, not the change blocks.
    body += Element("QNT", Number(static_cast<int>(selected.size()))) + CrLf;
    if (member)
        body += Element("MARK", Number(readMark_)) + CrLf;
    if (knownChange) {
        // Only changes numbered above LCID are listed: LCID 7 sends 8, 9 and onward.
        for (const MessageChange& change : messageChanges_) {
            if (change.id <= *knownChange)
                continue;
            body += "<CMSG>" + Element("ID", Number(change.id))
                + Element("MID", Number(change.messageId)) + Element("TYPE", Windows1251(change.type))
                + "</CMSG>" + CrLf;
        }
    }
    // The capacity estimate is a fixed 160 per block plus the subject and text lengths, with 4096
    // spare, which spares repeated reallocation on large replies.
    qsizetype expected = body.size();
    for (const ForumMessage* message : selected)
        expected += 160 + message->subject.size() + message->text.size();
    body.reserve(expected + 4096);
    for (const ForumMessage* message : selected)
        AppendMessageBlock(body, *message);
    // A copy is used, so adding the member never changes present_ itself.
    QStringList present = present_;
    // An automatic refresh runs while the member is away: it does not make them present.
    if (member && !query.Has("AUTO") && !present.contains(login_))
        present.append(login_);
    body += Element("USERS", Windows1251(present.join(u','))) + CrLf;
    body += Element("BDAYS", Windows1251(birthdays_.join(u','))) + CrLf;
    if (member)
        body += BookmarkBlocks(knownBookmark, knownBookmarkChange);
    return reply;
}

// For each bookmark, the last change in bookmarkChanges_ numbered above knownChange is attached.
// With knownMaxId 5 and knownChange 9, bookmark 7 with no later change goes plain with empty CT
// and CID. Bookmark 3, or a deleted one, goes only if a change numbered 10 or more names it.
QByteArray Forum::BookmarkBlocks(int knownMaxId, int knownChange) const
{
    QByteArray blocks;
    for (const auto& [id, stored] : bookmarks_) {
        const BookmarkChange* latest = nullptr;
        for (const BookmarkChange& change : bookmarkChanges_) {
            if (change.bookmarkId == id && change.id > knownChange)
                latest = &change;
        }
        // Changes are sent with their number; bookmarks the client has never seen come plain.
        if (!latest && (stored.deleted || id <= knownMaxId))
            continue;
        const ForumBookmark& b = stored.bookmark;
        blocks += "<BM>" + Element("ID", Number(id)) + Element("MID", OptionalNumber(b.messageId))
            + Element("TID", OptionalNumber(b.themeId)) + Element("DATE", ServerDate(b.date))
            + Element("DESCR", EscapedText(b.description))
            + Element("GROUP", EscapedText(b.group.value_or(QString())))
            + Element("CT", latest ? Windows1251(latest->type) : QByteArray())
            + Element("CID", latest ? Number(latest->id) : QByteArray()) + "</BM>" + CrLf;
    }
    return blocks;
}

Reply Forum::GetOneMessage(const RecordedRequest& request) const
{
    Reply reply;
    // A missing or unparsable MSG_ID is answered like an unknown id, with the not-found error
    // element.
    const std::optional<int> id = FormItems(request.query).Number("MSG_ID");
    const auto it = id ? messages_.find(*id) : messages_.end();
    if (it == messages_.end())
        reply.body = Element("ERROR", Windows1251(QStringLiteral("Сообщение не найдено"))) + CrLf;
    else
        AppendMessageBlock(reply.body, it->second);
    return reply;
}

Reply Forum::GetLastChange() const
{
    Reply reply;
    // Yields 0 when no change exists; otherwise it takes the id of the last change in the list.
    reply.body = Element("ID", Number(messageChanges_.empty() ? 0 : messageChanges_.back().id)) + CrLf;
    return reply;
}

Reply Forum::PostMessage(const RecordedRequest& request)
{
    const FormItems form(request.body);
    // Scripted refusals are used up before credentials are checked, so any post consumes one, even
    // with a wrong password.
    if (refusalsLeft_ > 0) {
        --refusalsLeft_;
        return PostRefusal(refusalCode_, refusalText_);
    }
    if (!Authentic(form.Text("USER"), form.Text("PASSWORD")))
        return PostRefusal(3, BadCredentials());
    const QString parentText = form.Text("REPLYTO_ID").value_or(QString());
    // A negative number is one the server never gave: no such message.
    if (parentText.startsWith(u'-') && ParseNumber(parentText.mid(1)))
        return PostRefusal(6, QStringLiteral("Сообщение, на которое вы отвечаете, удалено"));
    const std::optional<int> parentId = ParseNumber(parentText);
    if (!parentId)
        return PostRefusal(4, BadRequest());
    // The author is the forum's login_, not the USER field; a missing subject or text becomes
    // empty.
    ForumMessage message{0, *parentId, 0, login_, Now(), form.Text("SUBJ").value_or(QString()),
                         form.Text("TEXT").value_or(QString())};
    // A reply inherits its parent's theme and is refused with code 7 when that theme is closed;
    // parent 0 skips both checks.
    if (*parentId != 0) {
        const auto parent = messages_.find(*parentId);
        if (parent == messages_.end())
            return PostRefusal(6, QStringLiteral("Сообщение, на которое вы отвечаете, удалено"));
        message.themeId = parent->second.themeId;
        if (std::find(closedThemes_.begin(), closedThemes_.end(), message.themeId)
            != closedThemes_.end())
            return PostRefusal(7, QStringLiteral("Тема закрыта"));
    }
    const int id = StoreMessage(message);
    return Accepted(id, message.date);
}

Reply Forum::PostBookmark(const RecordedRequest& request)
{
    const FormItems form(request.body);
    // ID is optional but must parse when given, and deletion needs it.
    if (!Authentic(form.Text("USER"), form.Text("PASSWORD")))
        return BookmarkRefusal(BadCredentials());
    std::optional<int> id;
    if (form.Has("ID")) {
        id = form.Number("ID");
        if (!id)
            return BookmarkRefusal(BadRequest());
    }
    const QDateTime now = Now();
    if (form.Has("DEL")) {
        if (!id)
            return BookmarkRefusal(BadRequest());
        const auto it = bookmarks_.find(*id);
        // Deleting what is gone already still succeeds, so the client can drop its row.
        if (it != bookmarks_.end() && !it->second.deleted) {
            it->second.deleted = true;
            RecordBookmarkChange(*id, QStringLiteral("D"));
        }
        return Accepted(*id, now);
    }
    ForumBookmark bookmark;
    // THEME makes a theme bookmark; otherwise MSG is required. GROUP stays unset when it is
    // absent.
    if (form.Has("THEME")) {
        const std::optional<int> theme = form.Number("THEME");
        if (!theme)
            return BookmarkRefusal(BadRequest());
        bookmark.themeId = *theme;
    } else {
        const std::optional<int> message = form.Number("MSG");
        if (!message)
            return BookmarkRefusal(BadRequest());
        bookmark.messageId = *message;
    }
    bookmark.description = form.Text("DESCR").value_or(QString());
    bookmark.group = form.Text("GROUP");
    bookmark.date = now;
    if (id) {
        // A change of a bookmark deleted meanwhile brings it back under its number.
        bookmark.id = *id;
        bookmarks_[*id] = {bookmark, false};
        // Keeps new numbers clear of this one: ID 40 with nextBookmarkId_ 12 moves it to 41.
        nextBookmarkId_ = std::max(nextBookmarkId_, *id + 1);
        RecordBookmarkChange(*id, QStringLiteral("U"));
    } else {
        // A new bookmark records no change, so clients see it only as a plain block above their
        // BMID.
        bookmark.id = nextBookmarkId_++;
        bookmarks_.emplace(bookmark.id, StoredBookmark{bookmark, false});
    }
    return Accepted(bookmark.id, now);
}

Reply Forum::PostReadMark(const RecordedRequest& request)
{
    const FormItems form(request.body);
    if (!Authentic(form.Text("USER"), form.Text("PASSWORD")))
        return PostRefusal(3, BadCredentials());
    const std::optional<int> mark = form.Number("ID");
    if (!mark)
        return PostRefusal(4, BadRequest());
    // Any parsed number is stored as it is; later member list queries report it in MARK.
    readMark_ = *mark;
    Reply reply;
    reply.body = Element("MARK", Number(readMark_)) + CrLf;
    return reply;
}

Reply Forum::GetVersion() const
{
    Reply reply;
    reply.body = Element("VERSION", Windows1251(version_)) + CrLf;
    return reply;
}

Reply Forum::GetNews() const
{
    Reply reply;
    // The RSS channel is declared in windows-1251, and every text goes through Windows1251.
    reply.contentType = "text/xml; charset=windows-1251";
    QByteArray& body = reply.body;
    body = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<rss version=\"2.0\">\r\n<channel>\r\n"
        + Element("title", Windows1251(QStringLiteral("Дайджест автоновостей"))) + CrLf
        + Element("description", Windows1251(QStringLiteral("Новости для автолюбителей"))) + CrLf;
    for (const NewsItem& item : news_) {
        body += "<item>\r\n" + Element("title", Windows1251(item.title)) + CrLf
            + Element("description", Windows1251(item.description)) + CrLf
            + Element("pubDate", Windows1251(item.pubDate)) + CrLf + "</item>\r\n";
    }
    body += "</channel>\r\n</rss>\r\n";
    return reply;
}

} // namespace brevanto::emulator
