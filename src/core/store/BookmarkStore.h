#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace brevanto {

class TCDM;

// A bookmark as the server sends it.
struct ServerBookmark final {
    qint32 Id = 0;
    std::optional<qint32> MessageId; // absent for a theme bookmark
    std::optional<qint32> ThemeId;   // absent for a message bookmark
    QString Descr;
    QString Group;
};

// A bookmark with a local change the server has not heard of yet.
struct PendingBookmark final {
    qint32 Id = 0;
    QChar Status; // 'N' new, 'U' changed, 'D' deleted; null for an empty STATUS
    std::optional<qint32> ThemeId;
    std::optional<qint32> MessageId;
    QString Descr;
    std::optional<QString> Group; // nullopt for a null GROUP_NAME
};

// The rows of BOOKMARKS as the bookmark exchange with the server changes them. STATUS is 'O' for a
// row in step with the server; the database's triggers mark changed rows. Nothing here commits.
class BookmarkStore final {
public:
    explicit BookmarkStore(TCDM& cdm);

    // A bookmark the server sent, stored in step.
    void InsertFromServer(const ServerBookmark& bookmark);
    // Takes the server's values; the database marks an in-step row whose group or comment changed 'U'.
    void UpdateFromServer(const ServerBookmark& bookmark);
    // Puts a row the update above marked changed back in step.
    void KeepInStep(qint32 id);
    void Delete(qint32 id);
    // The row's STATUS; nullopt when there is no such row or its STATUS is null.
    [[nodiscard]] std::optional<QString> Status(qint32 id);

    // Every row whose change the server has not heard of, read completely.
    [[nodiscard]] QList<PendingBookmark> Pending();
    // A change the server accepted: the row is in step again.
    void MarkInStep(qint32 id);
    // A new bookmark the server accepted under its own number.
    void Renumber(qint32 localId, qint32 serverId);

    // 0 for an empty table.
    [[nodiscard]] qint32 HighestId();

private:
    TCDM& cdm_;
};

} // namespace brevanto
