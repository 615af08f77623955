#pragma once

#include "ForumData.h"
#include "Reply.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace brevanto::emulator {

struct RecordedRequest;

// The order of the message blocks in a messages reply.
enum class ReplyOrder {
    ByNumber,           // ascending numbers, as the forum usually sends them
    AnswersBeforeRoots, // every answer ahead of every theme root of the same reply
    ThemesReversed,     // themes newest first, each theme's messages by number
};

// The forum's state and its scripts. Every method is safe to call from any thread.
class Forum final {
public:
    Forum();

    // The member the forum accepts (default "demo" / "demo").
    void SetCredentials(const QString& login, const QString& password);
    [[nodiscard]] QString Login() const;

    // Dates of new posts and bookmarks; by default the local clock, to the second.
    void SetClock(std::function<QDateTime()> clock);

    // --- messages ---
    // A new theme or an answer; a null date means now. Returns the new message number.
    int AddTheme(const QString& author, const QString& subject, const QString& text,
                 const QDateTime& date = {});
    int AddReply(int parentId, const QString& author, const QString& subject, const QString& text,
                 const QDateTime& date = {});
    // Stores the message exactly as given (the number must be free); later numbers follow it.
    void PutMessage(const ForumMessage& message);
    // Change records: the message is changed or removed and the change numbered.
    int EditMessage(int id, const QString& subject, const QString& text);
    int DeleteMessage(int id);
    // A change record of any type without touching the message.
    int AddMessageChange(int messageId, const QString& type);
    // Refuse the next `times` posts with this code and text.
    void RefusePosts(int code, const QString& text, int times = 1);
    // Posts into a closed theme are refused with code 7.
    void CloseTheme(int themeId);
    // How the message blocks of later replies are ordered.
    void SetReplyOrder(ReplyOrder order);
    // A damaged message goes out with an impossible DATE, in lists and alone, until repaired.
    void SetDamaged(int id, bool damaged);

    [[nodiscard]] std::optional<ForumMessage> Message(int id) const;
    [[nodiscard]] std::vector<ForumMessage> Messages() const; // by number
    [[nodiscard]] std::vector<MessageChange> MessageChanges() const;
    [[nodiscard]] int LastChange() const; // 0 when there is none

    // --- bookmarks (the member's, as made by another client of theirs) ---
    int AddBookmark(const ForumBookmark& bookmark); // number given or, when 0, the next one
    int UpdateBookmark(const ForumBookmark& bookmark); // returns the change number
    int DeleteBookmark(int id);                        // returns the change number
    [[nodiscard]] std::optional<ForumBookmark> Bookmark(int id) const;
    [[nodiscard]] std::vector<ForumBookmark> Bookmarks() const; // live ones, by number
    [[nodiscard]] std::vector<BookmarkChange> BookmarkChanges() const;

    // --- the member's read mark, presence, birthdays, version, news, files ---
    void SetReadMark(int mark);
    [[nodiscard]] int ReadMark() const;
    void SetMembersPresent(const QStringList& names);
    [[nodiscard]] QStringList MembersPresent() const;
    void SetBirthdays(const QStringList& names);
    void SetVersion(const QString& version);
    [[nodiscard]] QString Version() const;
    void SetNews(const std::vector<NewsItem>& items);
    void AddFile(const QByteArray& path, const ServedFile& file);

    // The reply of the forum's scripts to a request; nothing for a path it does not serve.
    [[nodiscard]] std::optional<Reply> Answer(const RecordedRequest& request);
    // Every request refused for its shape (keys, order, zero byte, method), as "path: problem".
    [[nodiscard]] QStringList ShapeProblems() const;

private:
    struct StoredBookmark final {
        ForumBookmark bookmark;
        bool deleted = false;
    };

    [[nodiscard]] QDateTime Now() const;
    int StoreMessage(ForumMessage message);
    int RecordMessageChange(int messageId, const QString& type);
    int RecordBookmarkChange(int bookmarkId, const QString& type);
    [[nodiscard]] bool Authentic(const std::optional<QString>& user,
                                 const std::optional<QString>& password) const;

    [[nodiscard]] Reply MisshapenRequest(const RecordedRequest& request, const QString& problem);
    void Order(std::vector<const ForumMessage*>& selected) const;
    [[nodiscard]] Reply GetMessages(const RecordedRequest& request);
    [[nodiscard]] Reply GetOneMessage(const RecordedRequest& request) const;
    [[nodiscard]] Reply GetLastChange() const;
    [[nodiscard]] Reply PostMessage(const RecordedRequest& request);
    [[nodiscard]] Reply PostBookmark(const RecordedRequest& request);
    [[nodiscard]] Reply PostReadMark(const RecordedRequest& request);
    [[nodiscard]] Reply GetVersion() const;
    [[nodiscard]] Reply GetNews() const;
    void AppendMessageBlock(QByteArray& out, const ForumMessage& message) const;
    [[nodiscard]] QByteArray BookmarkBlocks(int knownMaxId, int knownChange) const;

    mutable std::mutex mutex_;
    std::function<QDateTime()> clock_;
    QString login_;
    QString password_;
    std::map<int, ForumMessage> messages_;
    int nextMessageId_ = 1;
    std::vector<MessageChange> messageChanges_;
    std::map<int, StoredBookmark> bookmarks_;
    int nextBookmarkId_ = 1;
    std::vector<BookmarkChange> bookmarkChanges_;
    std::vector<int> closedThemes_;
    int refusalCode_ = 0;
    QString refusalText_;
    int refusalsLeft_ = 0;
    ReplyOrder replyOrder_ = ReplyOrder::ByNumber;
    std::set<int> damaged_;
    QStringList shapeProblems_;
    int readMark_ = 0;
    QStringList present_;
    QStringList birthdays_;
    QString version_;
    std::vector<NewsItem> news_;
    QHash<QByteArray, ServedFile> files_;
};

} // namespace brevanto::emulator
