#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace brevanto {

class TCDM;

// A stored message as the draft commands read it.
struct StoredMessage final {
    qint32 Id = 0;
    qint32 ThemeId = 0;
    QString Author;
    QDateTime Date;
    QString Subj;
    QString Text;
    bool IsAnswer = false; // unsent
};

// The unsent messages the member writes, edits and deletes. Nothing here commits: the draft
// commands own the units of work.
class DraftStore final {
public:
    explicit DraftStore(TCDM& cdm);
    Q_DISABLE_COPY_MOVE(DraftStore)

    // The number of a new unsent message or theme: always negative, so it can never meet a
    // server number or the 0 of a theme's parent: one below the smallest negative number in
    // use or marked as a post awaiting its answer's fate, -1 when there is none.
    [[nodiscard]] qint32 NextLocalId();

    [[nodiscard]] std::optional<StoredMessage> Read(qint32 id);
    // Stores a new unsent reply (parentId, the parent's theme) or a new theme (parentId 0, its
    // own theme); read, dated now. Returns its number.
    qint32 InsertReply(qint32 parentId, qint32 themeId, const QString& author, const QDateTime& date,
                       const QString& subj, const QString& text);
    qint32 InsertTheme(const QString& author, const QDateTime& date, const QString& subj, const QString& text);
    // The new subject and text of an unsent message, dated at the edit.
    void Update(qint32 id, const QString& subj, const QString& text, const QDateTime& date);
    // The message and every message below it, each after all of its own answers. Returns how
    // many rows went.
    int DeleteMessageTree(qint32 id);

private:
    // An unsent row of the member's: read (it is their own) and waiting to be posted.
    void InsertUnsent(qint32 id, qint32 parentId, qint32 themeId, const QString& author, const QDateTime& date,
                      const QString& subj, const QString& text);

    TCDM& cdm_;
};

} // namespace brevanto
