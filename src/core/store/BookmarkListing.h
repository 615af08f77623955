#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace brevanto {

class TCDM;

// One bookmark as the bookmarks tab lists it. Subject, author and date are those of the message
// (a message bookmark) or of the theme's first message (a theme bookmark); empty when the copy
// does not hold it.
struct ListedBookmark final {
    qint32 Id = 0;
    QString Group; // '' for a bookmark outside any named group, a null name included
    QString Comment;
    std::optional<qint32> MessageId;
    std::optional<qint32> ThemeId;
    QString Subject;
    QString Author;
    QDateTime Date;

    // A row naming both (the program writes only one) counts as a message bookmark, here and
    // when it is opened.
    [[nodiscard]] bool IsTheme() const { return !MessageId.has_value(); }
};

// What a bookmark points at, for opening it and for its link.
struct BookmarkTarget final {
    enum class Kind { Message, Theme };
    Kind Is = Kind::Message;
    qint32 Id = 0;
};

// Reads the bookmarks the tab shows: every one not deleted, by group, then the message
// bookmarks by message number, then the theme bookmarks by theme number. Reads every row
// before it returns.
class BookmarkListing final {
public:
    explicit BookmarkListing(TCDM& cdm);
    Q_DISABLE_COPY_MOVE(BookmarkListing)

    [[nodiscard]] QList<ListedBookmark> All();
    // nullopt when the bookmark is gone or deleted, or points at nothing.
    [[nodiscard]] std::optional<BookmarkTarget> Target(qint32 id);

private:
    TCDM& cdm_;
};

} // namespace brevanto
