/*
 * Checks a RecordedRequest against the order in which each known client script reads its items,
 * and returns the first problem as text. ItemCursor splits a query or form body at "&" into raw
 * keys, each marked as valued or bare, and walks them front to back. The per-script checkers take
 * keys in turn, skip the optional ones when absent, and mostly finish with StampAndEnd. Form adds
 * the POST, no-query and zero-byte rules in front of a body checker. ShapeProblem picks the
 * checker by path.
 */
#include "RequestShape.h"

#include "ForumEmulator.h"

#include <QByteArrayList>

#include <vector>

namespace brevanto::emulator {

namespace {

// The raw items of a query or a body, undecoded: a key and whether an "=" followed it.
class ItemCursor final {
public:
    explicit ItemCursor(const QByteArray& encoded)
    {
        // Splitting "" would yield one empty item, so an empty text is kept as no items at all:
        // Empty and AtEnd both hold.
        if (encoded.isEmpty())
            return;
        for (const QByteArray& part : encoded.split('&')) {
            // Only the first "=" splits, and the value is dropped because the checks look at keys
            // alone: "a=b=c" becomes key "a", valued.
            const qsizetype eq = part.indexOf('=');
            items_.push_back({eq < 0 ? part : part.left(eq), eq >= 0});
        }
    }

    // Takes the next item when it is key=value.
    bool Take(const QByteArray& key) { return TakeIf(key, true); }
    // Takes the next item when it is the bare key.
    bool TakeBare(const QByteArray& key) { return TakeIf(key, false); }

    // The request stamp: a bare run of digits.
    bool TakeStamp()
    {
        // A stamp must be bare and non-empty: "123" passes, while "123=" and "12a" fail.
        if (at_ >= items_.size() || items_[at_].valued || items_[at_].key.isEmpty())
            return false;
        for (const char c : items_[at_].key) {
            if (c < '0' || c > '9')
                return false;
        }
        ++at_;
        return true;
    }

    [[nodiscard]] bool AtEnd() const { return at_ == items_.size(); }
    [[nodiscard]] bool Empty() const { return items_.empty(); }

    // What stands where the script expected `wanted`.
    [[nodiscard]] QString Unexpected(const QString& wanted) const
    {
        // Reads the current item without taking it, e.g. "expected CV, found LCID", or "found the
        // end" once all items are used.
        const QString found = at_ < items_.size() ? QString::fromLatin1(items_[at_].key)
                                                  : QStringLiteral("the end");
        return QStringLiteral("expected %1, found %2").arg(wanted, found);
    }

private:
    struct Item final {
        QByteArray key;
        bool valued = false;
    };

    bool TakeIf(const QByteArray& key, bool valued)
    {
        // Both the key and its form must match, so a bare "USER" does not satisfy Take("USER").
        if (at_ >= items_.size() || items_[at_].key != key || items_[at_].valued != valued)
            return false;
        ++at_;
        return true;
    }

    std::vector<Item> items_;
    size_t at_ = 0;
};

// Checks a run of keyed items; an empty text when all are there in order.
QString Require(ItemCursor& items, std::initializer_list<const char*> keys)
{
    // Stops at the first key that is missing or out of order; the keys taken before it stay
    // consumed.
    for (const char* key : keys) {
        if (!items.Take(key))
            return items.Unexpected(QString::fromLatin1(key));
    }
    return {};
}

QString StampAndEnd(ItemCursor& items)
{
    if (!items.TakeStamp())
        return items.Unexpected(QStringLiteral("the stamp"));
    if (!items.AtEnd())
        return items.Unexpected(QStringLiteral("the end"));
    return {};
}

QString MessagesQuery(const QByteArray& query)
{
    ItemCursor items(query);
    // The single-message form allows no stamp: "MSG_ID=1&USER=u&PASS=p" passes, and any item after
    // PASS fails.
    if (items.Take("MSG_ID")) {
        // One message again: user and password always, nothing after them.
        QString problem = Require(items, {"USER", "PASS"});
        if (problem.isEmpty() && !items.AtEnd())
            problem = items.Unexpected(QStringLiteral("the end"));
        return problem;
    }
    // A bare AUTO may follow ID only; DATE and THEME_ID take none.
    if (items.Take("ID"))
        items.TakeBare("AUTO");
    else if (!items.Take("DATE") && !items.Take("THEME_ID"))
        return items.Unexpected(QStringLiteral("ID, DATE or THEME_ID"));
    // USER is optional, but once present LCID must follow; PASS is optional after that and brings
    // BMID then BMCID. So "ID=5&AUTO&USER=u&LCID=1&CV=2&77" passes.
    if (items.Take("USER")) {
        if (QString problem = Require(items, {"LCID"}); !problem.isEmpty())
            return problem;
        if (items.Take("PASS")) {
            if (QString problem = Require(items, {"BMID", "BMCID"}); !problem.isEmpty())
                return problem;
        }
    }
    if (QString problem = Require(items, {"CV"}); !problem.isEmpty())
        return problem;
    return StampAndEnd(items);
}

QString MessageBody(const QByteArray& body)
{
    ItemCursor items(body);
    if (QString problem = Require(items, {"USER", "PASSWORD", "REPLYTO_ID", "SUBJ"}); !problem.isEmpty())
        return problem;
    // TEXT is optional; the result of Take is ignored, so its absence is no problem.
    items.Take("TEXT");
    return StampAndEnd(items);
}

QString BookmarkBody(const QByteArray& body)
{
    ItemCursor items(body);
    if (QString problem = Require(items, {"USER", "PASSWORD"}); !problem.isEmpty())
        return problem;
    // ID is optional here, but a bare DEL needs it: "USER=u&PASSWORD=p&ID=7&DEL&99" passes, and
    // the same text without "ID=7" fails.
    const bool numbered = items.Take("ID");
    if (items.TakeBare("DEL")) {
        if (!numbered)
            return QStringLiteral("DEL without ID");
        return StampAndEnd(items);
    }
    // Without DEL, THEME or MSG is required, whether or not an ID came before.
    if (!items.Take("THEME") && !items.Take("MSG"))
        return items.Unexpected(QStringLiteral("THEME or MSG"));
    if (QString problem = Require(items, {"DESCR"}); !problem.isEmpty())
        return problem;
    items.Take("GROUP");
    return StampAndEnd(items);
}

QString ReadMarkBody(const QByteArray& body)
{
    ItemCursor items(body);
    if (QString problem = Require(items, {"USER", "PASSWORD", "ID"}); !problem.isEmpty())
        return problem;
    return StampAndEnd(items);
}

// A posted form: its items and exactly one zero byte after them.
QString Form(const RecordedRequest& request, QString (*items)(const QByteArray&))
{
    if (request.method != "POST")
        return QStringLiteral("the script takes POST only");
    // The flag catches "post_message.pl?" too, whose query is empty.
    if (!request.query.isEmpty() || request.hadQuestionMark)
        return QStringLiteral("a posted form has no query");
    if (!request.body.endsWith('\0'))
        return QStringLiteral("the body does not end in a zero byte");
    // Only the final zero byte is removed, so "USER=u\0\0" fails on the zero byte that is left.
    const QByteArray body = request.body.chopped(1);
    if (body.contains('\0'))
        return QStringLiteral("the body holds a zero byte before its end");
    return items(body);
}

QString Get(const RecordedRequest& request)
{
    return request.method == "GET" ? QString() : QStringLiteral("the script takes GET only");
}

} // namespace

QString ShapeProblem(const RecordedRequest& request)
{
    const QByteArray& path = request.path;
    // For GET scripts the method is checked first, so a POST is reported as such before its query
    // is looked at.
    if (path == "/cgi-bin/board/client/get_messages.pl") {
        if (QString problem = Get(request); !problem.isEmpty())
            return problem;
        return MessagesQuery(request.query);
    }
    if (path == "/cgi-bin/board/client/post_message.pl")
        return Form(request, MessageBody);
    if (path == "/cgi-bin/board/client/post_bookmark.pl")
        return Form(request, BookmarkBody);
    if (path == "/cgi-bin/board/client/readmark.pl")
        return Form(request, ReadMarkBody);
    if (path == "/cgi-bin/board/client/version.pl") {
        if (QString problem = Get(request); !problem.isEmpty())
            return problem;
        ItemCursor items(request.query);
        // The query of version.pl holds nothing but the stamp.
        return StampAndEnd(items);
    }
    if (path == "/cgi-bin/board/client/get_last_change.pl" || path == "/cgi-bin/news/newsrss.pl") {
        if (QString problem = Get(request); !problem.isEmpty())
            return problem;
        // Even a bare "?" with nothing after it counts as a query here.
        return request.hadQuestionMark ? QStringLiteral("the script takes no query") : QString();
    }
    // A path that matches no client script passes unchecked.
    return {};
}

} // namespace brevanto::emulator
