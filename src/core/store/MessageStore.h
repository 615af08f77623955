#pragma once

#include "core/store/SqlQuery.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace brevanto {

class TCDM;

// A message as the table MESSAGES takes it on insert; INTERESTED keeps its default.
struct MessageRow final {
    qint32 Id = 0;
    qint32 ParentId = 0; // 0 for a theme root
    qint32 ThemeId = 0;  // the root's number
    QString Author;
    QDateTime Date;
    QString Subj;
    QString Text;
    bool IsAnswer = false; // written here, not yet sent
    bool Readed = false;
};

// An unsent message as it stands right before its post.
struct UnsentMessage final {
    qint32 Id = 0;
    std::optional<qint32> ParentId; // nullopt for a null PARENT_ID
    QString Author;
    QString Subj;
    QString Text;

    // A new theme: PARENT_ID reads exactly 0.
    [[nodiscard]] bool NewTheme() const { return ParentId == 0; }
};

// The rows of MESSAGES as the download, the merge and the posting change them. Reads return
// values with their cursor closed. Nothing here commits: the callers own the units of work.
class MessageStore final {
public:
    explicit MessageStore(TCDM& cdm);
    Q_DISABLE_COPY_MOVE(MessageStore)

    // Through the data module's prepared insert.
    void Insert(const MessageRow& row);
    // Puts the server's current version of a message in place of the stored one (its number may change).
    void Replace(qint32 storedId, const MessageRow& row);
    void Delete(qint32 id);

    [[nodiscard]] QSet<qint32> IdsAbove(qint32 id);
    // One prepared lookup, kept for the store's life: the merge asks it for every message.
    [[nodiscard]] bool Holds(qint32 id);
    // 0 for an empty table.
    [[nodiscard]] qint32 HighestId();
    // The highest stored number not above id; 0 when there is none.
    [[nodiscard]] qint32 HighestIdUpTo(qint32 id);

    // Marks every unread message up to and including id read.
    void MarkReadUpTo(qint32 id);
    // Brings the roots' last-message dates up to date after rows changed.
    void UpdateThemeDates();
    // Deletes the themes whose last message is older than days days, except bookmarked themes,
    // themes with a bookmarked message and themes holding an unsent message.
    void DeleteThemesOlderThan(int days);

    // Unsent messages, newest first; withAnswersOnly keeps those that have answers below them.
    [[nodiscard]] QList<qint32> UnsentIds(bool withAnswersOnly);
    // nullopt when the row is gone or no longer unsent.
    [[nodiscard]] std::optional<UnsentMessage> Unsent(qint32 id);

    // The renumbering of a post the server accepted under serverId.
    void ReparentAnswers(qint32 localId, qint32 serverId);
    void MoveTheme(qint32 localId, qint32 serverId);
    // The row itself: its server number and date, no longer unsent; a new theme is its own theme.
    void RenumberPosted(qint32 localId, qint32 serverId, const QDateTime& serverDate, bool newTheme);

    // Downloaded messages numbered above aboveId that carry the unsent row's author, parent,
    // subject and text: the server's copies of a post whose answer was lost. Ascending.
    [[nodiscard]] QList<qint32> PostedTwins(const UnsentMessage& row, qint32 aboveId);
    void MarkRead(qint32 id);

private:
    TCDM& cdm_;
    SqlQuery lookup_;
};

} // namespace brevanto
