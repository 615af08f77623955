/*
 * Builds the forum scripts' request paths, queries and form bodies by concatenating byte arrays.
 * Texts go through UrlEncode, passwords through UrlEncodeSecret and numbers through
 * QByteArray::number, and all script paths but the news one start with kClientScripts. The stamp
 * and selector are made by the caller. The messages request and every form body end with '&' and
 * the stamp, and the version request with '?' and the stamp.
 */
#include "core/net/Requests.h"

#include "core/net/InetUrlText.h"

namespace brevanto {

namespace {

QByteArray Number(qint32 value)
{
    return QByteArray::number(value);
}

// The USER and PASSWORD items used by all three form bodies. The messages and refetch queries name
// the password PASS instead.
QByteArray Credentials(const QString& login, const QString& password)
{
    return "USER=" + UrlEncode(login) + "&PASSWORD=" + UrlEncodeSecret(password);
}

const QByteArray kClientScripts = "/cgi-bin/board/client/";

} // namespace

QByteArray MessagesSelectorFromId(qint32 lastId, bool automatic)
{
    // For example, lastId 500 with automatic true gives "ID=500&AUTO".
    QByteArray selector = "ID=" + Number(lastId);
    if (automatic)
        selector += "&AUTO";
    return selector;
}

QByteArray MessagesSelectorFromDate(QDate from)
{
    // Month and day are zero-padded to two digits and the year is not, so 5 May 2011 gives
    // "DATE=2011-05-05".
    return "DATE=" + QByteArray::number(from.year()) + '-' + QByteArray::number(from.month()).rightJustified(2, '0')
        + '-' + QByteArray::number(from.day()).rightJustified(2, '0');
}

QByteArray MessagesSelectorForTheme(qint32 themeId)
{
    return "THEME_ID=" + Number(themeId);
}

QByteArray MessagesRequest(QByteArrayView selector, const DownloadIdentity& identity, const QString& clientVersion,
                           QByteArrayView stamp)
{
    QByteArray request = kClientScripts + "get_messages.pl?" + selector.toByteArray();
    // The member part is nested. Without a login nothing is sent; a login alone adds USER and
    // LCID; with a password as well, PASS, BMID and BMCID follow.
    if (!identity.Login.isEmpty()) {
        request += "&USER=" + UrlEncode(identity.Login) + "&LCID=" + Number(identity.LastChangedMsgId);
        if (!identity.Password.isEmpty()) {
            request += "&PASS=" + UrlEncodeSecret(identity.Password) + "&BMID=" + Number(identity.MaxBookmarkId)
                + "&BMCID=" + Number(identity.LastChangedBookmarkId);
        }
    }
    // The stamp goes in as a bare item with no name.
    return request + "&CV=" + UrlEncode(clientVersion) + '&' + stamp.toByteArray();
}

QByteArray RefetchMessageRequest(qint32 messageId, const QString& login, const QString& password)
{
    return kClientScripts + "get_messages.pl?MSG_ID=" + Number(messageId) + "&USER=" + UrlEncode(login)
        + "&PASS=" + UrlEncodeSecret(password);
}

QByteArray LastChangeRequest()
{
    return kClientScripts + "get_last_change.pl";
}

QByteArray VersionRequest(QByteArrayView stamp)
{
    return kClientScripts + "version.pl?" + stamp.toByteArray();
}

QByteArray NewsRequest()
{
    return QByteArrayLiteral("/cgi-bin/news/newsrss.pl");
}

QByteArray PostMessagePath()
{
    return kClientScripts + "post_message.pl";
}

QByteArray PostBookmarkPath()
{
    return kClientScripts + "post_bookmark.pl";
}

QByteArray ReadMarkPath()
{
    return kClientScripts + "readmark.pl";
}

QByteArray PostMessageBody(const MessagePost& post, QByteArrayView stamp)
{
    // A ParentId of 0 is sent as REPLYTO_ID=0, which stands for a new theme.
    QByteArray body = Credentials(post.Author, post.Password) + "&REPLYTO_ID=" + UrlEncode(QString::number(post.ParentId))
        + "&SUBJ=" + UrlEncode(post.Subj);
    if (!post.Text.isEmpty())
        body += "&TEXT=" + UrlEncode(post.Text);
    return body + '&' + stamp.toByteArray();
}

QByteArray PostBookmarkBody(const QString& login, const QString& password, const BookmarkPost& post,
                            QByteArrayView stamp)
{
    QByteArray body = Credentials(login, password);
    // A new bookmark ('N') carries no ID, since the server has not numbered it yet.
    if (post.Status == u'D' || post.Status == u'U')
        body += "&ID=" + Number(post.Id);
    if (post.Status != u'D') {
        // THEME takes precedence. Without ThemeId a MSG item is always written, with an empty
        // value when MessageId is absent too.
        if (post.ThemeId)
            body += "&THEME=" + Number(*post.ThemeId);
        else
            body += "&MSG=" + (post.MessageId ? Number(*post.MessageId) : QByteArray());
        body += "&DESCR=" + UrlEncode(post.Descr);
        if (post.Group)
            body += "&GROUP=" + UrlEncode(*post.Group);
    } else {
        // A deletion sends only the ID and a bare DEL item, without DESCR or GROUP.
        body += "&DEL";
    }
    return body + '&' + stamp.toByteArray();
}

QByteArray ReadMarkBody(const QString& login, const QString& password, qint32 highestId, QByteArrayView stamp)
{
    // The highest message number read goes in the ID item.
    return Credentials(login, password) + "&ID=" + UrlEncode(QString::number(highestId)) + '&' + stamp.toByteArray();
}

} // namespace brevanto
