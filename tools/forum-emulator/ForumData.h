#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace brevanto::emulator {

// One message on the server. A theme root has parentId 0 and themeId == id.
struct ForumMessage final {
    int id = 0;
    int parentId = 0;
    int themeId = 0;
    QString author;
    QDateTime date;
    QString subject;
    QString text; // message markup
};

// One of the member's bookmarks on the server: on a message or on a whole theme.
struct ForumBookmark final {
    int id = 0;
    int messageId = 0; // 0 for a theme bookmark
    int themeId = 0;   // 0 for a message bookmark
    QString description;
    std::optional<QString> group;
    QDateTime date;
};

// A change record of an existing message: type "D" deleted, "U" changed (others are sent as given).
struct MessageChange final {
    int id = 0;
    int messageId = 0;
    QString type;
};

// A change of a bookmark since it was created: type "U" changed, "D" deleted.
struct BookmarkChange final {
    int id = 0;
    int bookmarkId = 0;
    QString type;
};

// One item of the news feed; the description may hold "&lt;BR&gt;" line breaks.
struct NewsItem final {
    QString title;
    QString description;
    QString pubDate; // as written into the feed, e.g. "Sun, 13 Dec 2026 09:00:00 +0300"
};

// A file the forum serves as is (pictures linked from messages).
struct ServedFile final {
    QByteArray contentType;
    QByteArray bytes;
};

} // namespace brevanto::emulator
