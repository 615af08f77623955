#pragma once

#include "core/board/PageMath.h"
#include "core/board/PageTree.h"
#include "core/board/UnreadStatus.h"

#include "core/store/DraftStore.h"
#include "core/store/SqlQuery.h"

#include <QDate>
#include <optional>

namespace brevanto {

class TCDM;

// The board's reads and writes of the local copy, over the data module's named queries. Pages
// and counts come from the tables the database keeps for the board when it keeps them (checked
// once per store), else from the statements over every message.
class BoardStore final {
public:
    explicit BoardStore(TCDM& cdm);

    // Theme ids of one page: unsent themes first, then newest first by root or by last message.
    [[nodiscard]] QVector<int> PageThemeIds(ThemeRowRange range, bool sortByLastMessage);
    // Every message of the listed themes in one statement, ordered for tree building.
    [[nodiscard]] std::vector<BoardRow> ThemesMessages(const QVector<int>& themeIds);
    [[nodiscard]] UnreadUnsent CountUnreadUnsent();
    // The markup text of a message; nullopt when the message is gone.
    [[nodiscard]] std::optional<QString> MessageText(int id);
    // A message as stored; nullopt when the copy does not hold it.
    [[nodiscard]] std::optional<StoredMessage> Message(int id);
    // Each write commits at once.
    void MarkRead(int id);
    void MarkThemeRead(int themeId);
    void SetInterested(int id, bool interested);
    // Themes whose latest message is on or after the day.
    [[nodiscard]] qint64 CountThemesSince(const QDate& day);

    [[nodiscard]] TCDM& Cdm() { return cdm_; }

private:
    [[nodiscard]] bool Kept();

    TCDM& cdm_;
    std::optional<bool> kept_;
    // Prepared once: every selection marks a message read, and through a server each statement
    // prepared anew costs round trips of its own.
    SqlQuery markRead_;
};

} // namespace brevanto
