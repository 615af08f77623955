#pragma once

#include "core/net/ReplyRecords.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace brevanto {

struct ClientSettings;
class ActivityState;
class ImageCache;
class UnitInet;
class ReplyReader;
class SyncBoard;
class SyncStatus;
class TCDM;
class UiHost;

// The synchronisation with the forum server: download and merge, posting of unsent messages,
// bookmark exchange, read marks and the refresh cycle that strings them together. Everything runs
// on the caller's thread; long steps let the event queue run through the UI host.
class SyncEngine final : public QObject {
    Q_OBJECT
public:
    // logFolder: where getnext.log is written.
    SyncEngine(ClientSettings& settings, TCDM& cdm, UiHost& ui, ActivityState& activity, UnitInet& inet,
               ImageCache& images, SyncBoard& board, QString logFolder, QObject* parent = nullptr);
    ~SyncEngine() override;

    [[nodiscard]] SyncStatus& Status() const { return *status_; }

    // The refresh cycle.
    // Posts, downloads and then sends the bookmark changes (the refresh command). The result is
    // SendAndReceive's: whether a download ran and reported success.
    bool RefreshMessages();
    // Posts and downloads (the tray's "Обновить"); true when a download ran and reported success.
    bool SendAndReceive();
    // The downloads of one refresh, the purge and the page rebuild.
    bool ReceiveNewMessages();
    void PurgeOldThemes();
    // One tick of the auto-refresh timer.
    void AutoRefreshStep();
    // True while a refresh runs; a second one never starts inside it.
    [[nodiscard]] bool IsRefreshing() const { return refreshing_; }

    // Download and merge.
    bool ReceiveMessages(const QByteArray& selector);
    void FirstDownload();
    void MergeReply(const QByteArray& reply, int& bookmarkChangeId);
    // Themes whose roots the merges of this refresh found missing, in the order met.
    [[nodiscard]] const QList<qint32>& MissingThemes() const { return missingThemes_; }

    // Posting of unsent messages; false when it did not run.
    bool PostUnsentMessages();

    // Bookmarks.
    bool MergeBookmark(const RBookmarkNews& news, int& bookmarkChangeId);
    void SyncBookmarks();

    // Read marks.
    void SendReadMark();
    void MarkAllRead();

private:
    enum class PostPass { WithAnswers, Remaining };
    struct UnsentRow;

    [[nodiscard]] RMessageRead ReadNextMessage(ReplyReader& reader, int mark);
    void RefetchMessage(qint32 messageId);
    void PrefetchImages(const QString& text);
    void ApplyChangeRecords(ReplyReader& reader);
    void MergeMessages(ReplyReader& reader, const QSet<qint32>& knownIds, int qnt, int mark, qint32& lastReadId,
                       bool& ok);
    void MergeBookmarks(ReplyReader& reader, int& bookmarkChangeId);

    void PostPassRows(PostPass pass);
    [[nodiscard]] std::optional<UnsentRow> ReadUnsentRow(qint32 id);
    void PostOneMessage(const UnsentRow& row, PostPass pass);
    void ShowPostingError(int localId, int code, const QString& refusal, const QString& subj, const QString& text);
    [[nodiscard]] QByteArray DownloadRequest(const QByteArray& selector, int& bookmarkChangeId);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    ImageCache& images_;
    SyncBoard& board_;
    const QString logFolder_;
    SyncStatus* status_ = nullptr;

    QList<qint32> missingThemes_;
    bool refreshing_ = false;
};

} // namespace brevanto
