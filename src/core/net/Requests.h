#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <optional>

namespace brevanto {

// Requests to the forum server's scripts: paths with their queries and form bodies, as the
// Windows-1251 bytes that go on the wire. Texts are form-encoded here (UrlEncode; a text the code
// page cannot hold raises EncodingError, a password's naming no character); numbers go
// as decimal text; stamp is RequestStamp(); clientVersion is ClientVersion().

// Selectors of the messages download.
[[nodiscard]] QByteArray MessagesSelectorFromId(qint32 lastId, bool automatic);
[[nodiscard]] QByteArray MessagesSelectorFromDate(QDate from);
[[nodiscard]] QByteArray MessagesSelectorForTheme(qint32 themeId);

// The member and the stored counters a messages download carries.
struct DownloadIdentity final {
    QString Login;
    QString Password;
    qint32 LastChangedMsgId = 0;      // sent with a login
    qint32 MaxBookmarkId = 0;         // sent with a login and a password
    qint32 LastChangedBookmarkId = 0; // sent with a login and a password
};

// "/cgi-bin/board/client/get_messages.pl?" + selector + the member's part + version + stamp.
[[nodiscard]] QByteArray MessagesRequest(QByteArrayView selector, const DownloadIdentity& identity,
                                         const QString& clientVersion, QByteArrayView stamp);
// One message again, with user and password even when they are empty; no version, no stamp.
[[nodiscard]] QByteArray RefetchMessageRequest(qint32 messageId, const QString& login, const QString& password);
[[nodiscard]] QByteArray LastChangeRequest();
[[nodiscard]] QByteArray VersionRequest(QByteArrayView stamp);
[[nodiscard]] QByteArray NewsRequest();

[[nodiscard]] QByteArray PostMessagePath();
[[nodiscard]] QByteArray PostBookmarkPath();
[[nodiscard]] QByteArray ReadMarkPath();

struct MessagePost final {
    QString Author;
    QString Password;
    qint32 ParentId = 0; // 0 for a new theme
    QString Subj;
    QString Text;        // no TEXT item when empty
};
[[nodiscard]] QByteArray PostMessageBody(const MessagePost& post, QByteArrayView stamp);

struct BookmarkPost final {
    QChar Status;                    // 'N' new, 'U' changed, 'D' deleted
    qint32 Id = 0;                   // sent for 'U' and 'D'
    std::optional<qint32> ThemeId;   // a theme bookmark when present
    std::optional<qint32> MessageId; // else a message bookmark
    QString Descr;
    std::optional<QString> Group;    // no GROUP item when absent
};
[[nodiscard]] QByteArray PostBookmarkBody(const QString& login, const QString& password, const BookmarkPost& post,
                                          QByteArrayView stamp);

[[nodiscard]] QByteArray ReadMarkBody(const QString& login, const QString& password, qint32 highestId,
                                      QByteArrayView stamp);

} // namespace brevanto
