/*
 * Holds the emulated forum's state in maps and lists guarded by one mutex. Each public method
 * locks for its whole body. The private helpers StoreMessage, RecordMessageChange,
 * RecordBookmarkChange, Now and Authentic take no lock and run inside a caller that holds it,
 * because std::mutex is not recursive. Messages and bookmarks are kept in ordered maps, so
 * listings come out by number, and change records are numbered consecutively from 1 in their own
 * lists.
 */
#include "Forum.h"

#include <algorithm>
#include <stdexcept>

namespace brevanto::emulator {

Forum::Forum()
    : login_(QStringLiteral("demo")), password_(QStringLiteral("demo")),
      version_(QStringLiteral("2.31"))
{
}

void Forum::SetCredentials(const QString& login, const QString& password)
{
    std::lock_guard lock(mutex_);
    login_ = login;
    password_ = password;
}

QString Forum::Login() const
{
    std::lock_guard lock(mutex_);
    return login_;
}

void Forum::SetClock(std::function<QDateTime()> clock)
{
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

QDateTime Forum::Now() const
{
    // Milliseconds are dropped so stored dates are whole seconds: 12:30:45.678 becomes 12:30:45.
    QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    const QTime time = now.time();
    now.setTime(QTime(time.hour(), time.minute(), time.second()));
    return now;
}

int Forum::StoreMessage(ForumMessage message)
{
    // A number of 0 takes the next free number, and a negative or taken number throws.
    // nextMessageId_ only moves past the highest number stored: after PutMessage of 500 the next
    // new message gets 501, and the numbers of deleted messages are not handed out again.
    if (message.id == 0)
        message.id = nextMessageId_;
    if (message.id < 0 || messages_.count(message.id))
        throw std::invalid_argument("message number taken: " + std::to_string(message.id));
    // A themeId of 0 makes the message the root of its own theme.
    if (message.themeId == 0)
        message.themeId = message.id;
    if (!message.date.isValid())
        message.date = Now();
    nextMessageId_ = std::max(nextMessageId_, message.id + 1);
    const int id = message.id;
    messages_.emplace(id, std::move(message));
    return id;
}

int Forum::AddTheme(const QString& author, const QString& subject, const QString& text,
                    const QDateTime& date)
{
    std::lock_guard lock(mutex_);
    // The number, parent and theme are all 0, so StoreMessage numbers the root and sets its
    // themeId to that number.
    return StoreMessage({0, 0, 0, author, date, subject, text});
}

int Forum::AddReply(int parentId, const QString& author, const QString& subject,
                    const QString& text, const QDateTime& date)
{
    std::lock_guard lock(mutex_);
    const auto parent = messages_.find(parentId);
    if (parent == messages_.end())
        throw std::invalid_argument("no message " + std::to_string(parentId));
    // An answer inherits its parent's themeId, so answers added this way carry their root's
    // number.
    return StoreMessage({0, parentId, parent->second.themeId, author, date, subject, text});
}

void Forum::PutMessage(const ForumMessage& message)
{
    std::lock_guard lock(mutex_);
    if (message.id <= 0)
        throw std::invalid_argument("a message needs its number");
    // Unlike AddTheme and AddReply, the given parent and theme numbers are kept as they are. Only
    // a themeId of 0 and a null date are filled in.
    StoreMessage(message);
}

int Forum::RecordMessageChange(int messageId, const QString& type)
{
    // Records are only ever appended here, so change numbers run 1, 2, 3… and LastChange equals
    // the number of records.
    const int id = messageChanges_.empty() ? 1 : messageChanges_.back().id + 1;
    messageChanges_.push_back({id, messageId, type});
    return id;
}

int Forum::EditMessage(int id, const QString& subject, const QString& text)
{
    std::lock_guard lock(mutex_);
    const auto it = messages_.find(id);
    if (it == messages_.end())
        throw std::invalid_argument("no message " + std::to_string(id));
    it->second.subject = subject;
    it->second.text = text;
    return RecordMessageChange(id, QStringLiteral("U"));
}

int Forum::DeleteMessage(int id)
{
    std::lock_guard lock(mutex_);
    // The message is erased outright, unlike a bookmark, so Message returns nothing for it
    // afterwards. Only its "D" record remains.
    if (messages_.erase(id) == 0)
        throw std::invalid_argument("no message " + std::to_string(id));
    return RecordMessageChange(id, QStringLiteral("D"));
}

int Forum::AddMessageChange(int messageId, const QString& type)
{
    std::lock_guard lock(mutex_);
    return RecordMessageChange(messageId, type);
}

void Forum::RefusePosts(int code, const QString& text, int times)
{
    std::lock_guard lock(mutex_);
    refusalCode_ = code;
    refusalText_ = text;
    refusalsLeft_ = times;
}

void Forum::CloseTheme(int themeId)
{
    std::lock_guard lock(mutex_);
    // Duplicate theme numbers are simply appended.
    closedThemes_.push_back(themeId);
}

void Forum::SetReplyOrder(ReplyOrder order)
{
    std::lock_guard lock(mutex_);
    replyOrder_ = order;
}

void Forum::SetDamaged(int id, bool damaged)
{
    std::lock_guard lock(mutex_);
    if (damaged)
        damaged_.insert(id);
    else
        damaged_.erase(id);
}

QStringList Forum::ShapeProblems() const
{
    std::lock_guard lock(mutex_);
    return shapeProblems_;
}

std::optional<ForumMessage> Forum::Message(int id) const
{
    std::lock_guard lock(mutex_);
    const auto it = messages_.find(id);
    if (it == messages_.end())
        return std::nullopt;
    return it->second;
}

std::vector<ForumMessage> Forum::Messages() const
{
    std::lock_guard lock(mutex_);
    std::vector<ForumMessage> result;
    // The messages are copied under the lock, so the caller gets a snapshot ordered by number.
    result.reserve(messages_.size());
    for (const auto& [id, message] : messages_)
        result.push_back(message);
    return result;
}

std::vector<MessageChange> Forum::MessageChanges() const
{
    std::lock_guard lock(mutex_);
    return messageChanges_;
}

int Forum::LastChange() const
{
    std::lock_guard lock(mutex_);
    return messageChanges_.empty() ? 0 : messageChanges_.back().id;
}

int Forum::RecordBookmarkChange(int bookmarkId, const QString& type)
{
    const int id = bookmarkChanges_.empty() ? 1 : bookmarkChanges_.back().id + 1;
    bookmarkChanges_.push_back({id, bookmarkId, type});
    return id;
}

int Forum::AddBookmark(const ForumBookmark& bookmark)
{
    std::lock_guard lock(mutex_);
    // Creating a bookmark writes no change record; only later updates and deletions do.
    StoredBookmark stored{bookmark, false};
    if (stored.bookmark.id == 0)
        stored.bookmark.id = nextBookmarkId_;
    if (stored.bookmark.id < 0 || bookmarks_.count(stored.bookmark.id))
        throw std::invalid_argument("bookmark number taken: " + std::to_string(stored.bookmark.id));
    if (!stored.bookmark.date.isValid())
        stored.bookmark.date = Now();
    nextBookmarkId_ = std::max(nextBookmarkId_, stored.bookmark.id + 1);
    const int id = stored.bookmark.id;
    bookmarks_.emplace(id, std::move(stored));
    return id;
}

int Forum::UpdateBookmark(const ForumBookmark& bookmark)
{
    std::lock_guard lock(mutex_);
    const auto it = bookmarks_.find(bookmark.id);
    if (it == bookmarks_.end())
        throw std::invalid_argument("no bookmark " + std::to_string(bookmark.id));
    // The whole stored record is replaced, deleted flag included, and a null date becomes now.
    it->second = {bookmark, false};
    if (!it->second.bookmark.date.isValid())
        it->second.bookmark.date = Now();
    return RecordBookmarkChange(bookmark.id, QStringLiteral("U"));
}

int Forum::DeleteBookmark(int id)
{
    std::lock_guard lock(mutex_);
    const auto it = bookmarks_.find(id);
    if (it == bookmarks_.end() || it->second.deleted)
        throw std::invalid_argument("no bookmark " + std::to_string(id));
    // A deleted bookmark stays in the map with its flag set, so its number stays taken for
    // AddBookmark, and a second delete throws.
    it->second.deleted = true;
    return RecordBookmarkChange(id, QStringLiteral("D"));
}

std::optional<ForumBookmark> Forum::Bookmark(int id) const
{
    std::lock_guard lock(mutex_);
    const auto it = bookmarks_.find(id);
    if (it == bookmarks_.end() || it->second.deleted)
        return std::nullopt;
    return it->second.bookmark;
}

std::vector<ForumBookmark> Forum::Bookmarks() const
{
    std::lock_guard lock(mutex_);
    std::vector<ForumBookmark> result;
    // Flagged bookmarks are skipped, and map order keeps the result sorted by number.
    for (const auto& [id, stored] : bookmarks_) {
        if (!stored.deleted)
            result.push_back(stored.bookmark);
    }
    return result;
}

std::vector<BookmarkChange> Forum::BookmarkChanges() const
{
    std::lock_guard lock(mutex_);
    return bookmarkChanges_;
}

void Forum::SetReadMark(int mark)
{
    std::lock_guard lock(mutex_);
    readMark_ = mark;
}

int Forum::ReadMark() const
{
    std::lock_guard lock(mutex_);
    return readMark_;
}

void Forum::SetMembersPresent(const QStringList& names)
{
    std::lock_guard lock(mutex_);
    present_ = names;
}

QStringList Forum::MembersPresent() const
{
    std::lock_guard lock(mutex_);
    return present_;
}

void Forum::SetBirthdays(const QStringList& names)
{
    std::lock_guard lock(mutex_);
    birthdays_ = names;
}

void Forum::SetVersion(const QString& version)
{
    std::lock_guard lock(mutex_);
    version_ = version;
}

QString Forum::Version() const
{
    std::lock_guard lock(mutex_);
    return version_;
}

void Forum::SetNews(const std::vector<NewsItem>& items)
{
    std::lock_guard lock(mutex_);
    news_ = items;
}

void Forum::AddFile(const QByteArray& path, const ServedFile& file)
{
    std::lock_guard lock(mutex_);
    files_.insert(path, file);
}

bool Forum::Authentic(const std::optional<QString>& user,
                      const std::optional<QString>& password) const
{
    // Both the user and the password must be present and match exactly, case included.
    return user && password && *user == login_ && *password == password_;
}

} // namespace brevanto::emulator
