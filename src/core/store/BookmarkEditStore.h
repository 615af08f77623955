#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace brevanto {

class TCDM;

// A bookmark the member is about to make: exactly one of the two targets is set.
struct NewBookmark final {
    std::optional<qint32> MessageId{};
    std::optional<qint32> ThemeId{};
    QString Comment{};
    QString Group{};
    QDateTime Made{};
};

// What the bookmark dialog edits of a stored bookmark.
struct BookmarkTexts final {
    QString Group;
    QString Comment;
};

// The member's own changes of BOOKMARKS: adding, editing, moving, renaming a group and deleting.
// Every typed value is a bound parameter. STATUS is named only by the delete: the database gives
// a new row 'N' and turns an in-step row that changed into 'U'. Rows in 'D' are left alone.
// Nothing here commits.
class BookmarkEditStore final {
public:
    explicit BookmarkEditStore(TCDM& cdm);
    Q_DISABLE_COPY_MOVE(BookmarkEditStore)

    // The number of a new bookmark: always negative, below every number in the table, so it can
    // never meet a server number or be 0; -2 for a table without negative numbers.
    [[nodiscard]] qint32 NextLocalId();
    // Stores a new bookmark under NextLocalId and returns its number.
    qint32 Add(const NewBookmark& bookmark);
    // The group and comment of a bookmark not deleted; nullopt when there is none.
    [[nodiscard]] std::optional<BookmarkTexts> Read(qint32 id);
    // Returns whether a bookmark not deleted took the values.
    bool Update(qint32 id, const BookmarkTexts& texts);
    void MoveToGroup(const QList<qint32>& ids, const QString& group);
    // Every bookmark of the old group (an empty name stands for a null one too) goes to the new
    // one; a group of that name already there is merged with it.
    void RenameGroup(const QString& oldName, const QString& newName);
    // A new bookmark goes at once, any other is marked deleted for the server to hear of.
    void Delete(const QList<qint32>& ids);
    // The groups of the bookmarks not deleted, each once, in the order the tab shows them.
    [[nodiscard]] QStringList GroupNames();
    // Whether the message is stored and waits to be sent (its number is a temporary one).
    [[nodiscard]] bool IsUnsentMessage(qint32 id);

private:
    TCDM& cdm_;
};

} // namespace brevanto
