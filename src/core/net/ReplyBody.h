#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;

namespace brevanto {

class CursorPassage;
class MappedPages;

// The body of a reply as it arrives. With a spool folder given it goes into a file there from
// its first byte, so that a large download never sits in memory whole; the file is read back
// through a read-only mapping whose pages are given back as the reader passes them (Passage).
// Where the file system allows, the file never has a name, so nothing outlives the process;
// otherwise it is "reply-*.part", removed when the body is destroyed (also when an exception
// unwinds past it), and RemoveStaleFiles clears what a killed process left. Without a folder, or
// when the file cannot be made, the body stays in memory, as a small reply does.
class ReplyBody final {
public:
    // A body that stays in memory.
    ReplyBody();
    explicit ReplyBody(QString spoolFolder);
    // A body holding bytes already received (shared, not copied).
    [[nodiscard]] static ReplyBody FromBytes(QByteArray bytes);
    ~ReplyBody();
    ReplyBody(const ReplyBody&) = delete;
    ReplyBody& operator=(const ReplyBody&) = delete;

    // False when the file could not take the bytes; ErrorText says why.
    [[nodiscard]] bool Append(QByteArrayView bytes);
    [[nodiscard]] QString ErrorText() const { return error_; }

    [[nodiscard]] qint64 Size() const { return size_; }
    [[nodiscard]] bool IsEmpty() const { return size_ == 0; }

    // The whole body, to be read from its start: a file body is mapped at the first call, and
    // the bytes are valid as long as the body lives. Appending ends with it.
    [[nodiscard]] const QByteArray& Bytes();
    // Where a reader of Bytes() tells what it has passed; nullptr for a body in memory.
    [[nodiscard]] CursorPassage* Passage();
    // The first position of pattern in the body, or -1; a mapped body gives back what the search reads.
    [[nodiscard]] qsizetype Find(QByteArrayView pattern);
    // The body in memory, as a small reply is used: a file body is read whole.
    [[nodiscard]] QByteArray TakeBytes();

    // Removes the reply files a process left in folder when it died during a download or merge.
    static void RemoveStaleFiles(const QString& folder);
    // The name pattern of those files.
    [[nodiscard]] static QString FilePattern();

private:
    struct Received final {
        QByteArray bytes;
    };
    explicit ReplyBody(Received received);
    void OpenFile();
    void Map();

    QString folder_;
    QByteArray memory_;
    std::unique_ptr<QFile> file_;
    // The same file read-only, for the mapping.
    std::unique_ptr<QFile> reader_;
    std::unique_ptr<MappedPages> pages_;
    uchar* mapping_ = nullptr;
    qint64 size_ = 0;
    QString error_;
};

} // namespace brevanto
