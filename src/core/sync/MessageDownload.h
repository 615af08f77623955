#pragma once

#include "core/store/BookmarkStore.h"
#include "core/store/MessageStore.h"
#include "core/store/MissedMessages.h"
#include "core/store/SettingsRow.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace brevanto {

// What one download did. Ran: the request went out (the transport shows its own failures to the
// member). Completed: the whole reply came and was merged to its end. HighestRead: the highest
// number of a message the reply held. Stored: the new messages it stored.
struct DownloadResult final {
    bool Ran = false;
    bool Completed = false;
    qint32 HighestRead = 0;
    int Stored = 0;
};

struct ClientSettings;
struct SyncContext;
class MessageMerge;
class TCDM;
class UiHost;
class UnitInet;
class SyncStatus;

// Asks the server for messages (after LAST_ID, from a date, a whole theme, one message again) and
// hands each reply to the merge; a reply that did not come whole is merged as far as it came
// whole but never counts as a download that came through.
class MessageDownload final {
public:
    MessageDownload(const SyncContext& context, MessageMerge& merge);

    DownloadResult ReceiveMessages(const QByteArray& selector);
    // Asks for the date and downloads from it; nothing ran when the member cancelled.
    DownloadResult FirstDownload();
    // Once every message up to upTo is stored, the theme downloads of a refresh included, LAST_ID
    // rises to the highest stored number up to it; it never goes down.
    void RaiseLastId(qint32 upTo);
    // The new messages every download so far stored, those asked for again one by one included.
    [[nodiscard]] int StoredMessages() const { return storedMessages_; }
    // The numbers of messages earlier downloads could not store.
    [[nodiscard]] QList<qint32> MissedIds() { return missed_.Ids(); }
    // Asks the server again, one by one, for those of ids still missed; each attempt goes to
    // getnext.log. A message that arrives is merged, one the server no longer has is forgotten, an
    // answer whose theme is missing adds the theme to MissingThemes. Stops at the first request
    // that gets no reply at all.
    void RefetchMissedMessages(const QList<qint32>& ids);
    // Themes whose roots the merges of this refresh found missing, in the order met.
    [[nodiscard]] const QList<qint32>& MissingThemes() const;
    void ClearMissingThemes();
    // Downloads a missing theme whole. When that download comes through to its end without the
    // root, the server no longer has it: the theme's answers still missed are logged and given
    // up rather than asked for at every refresh. A root that was itself unreadable keeps them.
    void ReceiveMissingTheme(qint32 themeId);

private:
    void LogAttempt(qint32 id, const QString& outcome, const QByteArray& raw);
    [[nodiscard]] QByteArray DownloadRequest(const QByteArray& selector, int& bookmarkChangeId);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    UnitInet& inet_;
    SyncStatus& status_;
    MessageMerge& merge_;
    SettingsRow settingsRow_;
    MessageStore messages_;
    BookmarkStore storedBookmarks_;
    MissedMessages missed_;
    QString logFolder_;
    int storedMessages_ = 0;
};

} // namespace brevanto
