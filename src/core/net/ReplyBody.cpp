/*
 * Holds a reply body in memory or, when a spool folder is given, in a temporary file there. Append
 * stores chunks in order. The first read through Bytes maps the file, or reads it whole if mapping
 * fails. Find, Passage and TakeBytes then share that view, with MappedPages giving back pages
 * already read. Destruction releases the views before the mapping, and the mapping before the
 * file.
 */
#include "core/net/ReplyBody.h"

#include "core/net/MappedPages.h"

#include <QDir>
#include <QTemporaryFile>

namespace brevanto {

ReplyBody::ReplyBody() = default;

ReplyBody::ReplyBody(QString spoolFolder)
    : folder_(std::move(spoolFolder))
{
}

ReplyBody::ReplyBody(Received received)
    : memory_(std::move(received.bytes))
    , size_(memory_.size())
{
}

ReplyBody ReplyBody::FromBytes(QByteArray bytes)
{
    return ReplyBody(Received{std::move(bytes)});
}

ReplyBody::~ReplyBody()
{
    // pages_ and memory_ point into the mapping, so they are cleared before it is unmapped.
    pages_.reset();
    memory_ = QByteArray();
    if (!file_)
        return;
    if (mapping_)
        reader_->unmap(mapping_);
    reader_.reset();
    // The temporary file removes itself, named or not.
    file_.reset();
}

QString ReplyBody::FilePattern()
{
    return QStringLiteral("reply-*.part");
}

bool ReplyBody::Append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return true;
    // The file opens with the first non-empty chunk, so an empty reply creates none.
    if (!file_ && !folder_.isEmpty())
        OpenFile();
    if (file_) {
        if (file_->write(bytes.data(), bytes.size()) != bytes.size()) {
            error_ = file_->errorString();
            // On a failed write size_ is not advanced, and the reason is kept in error_.
            return false;
        }
    } else {
        memory_.append(bytes);
    }
    size_ += bytes.size();
    return true;
}

void ReplyBody::OpenFile()
{
    auto file = std::make_unique<QTemporaryFile>(QDir(folder_).filePath(QStringLiteral("reply-XXXXXX.part")));
    if (file->open())
        file_ = std::move(file);
    else
        folder_.clear(); // a folder that takes no file leaves the body in memory
}

const QByteArray& ReplyBody::Bytes()
{
    // Maps only once. With a zero size Map leaves memory_ empty, so each call tries again and
    // returns the empty array.
    if (file_ && !mapping_ && memory_.isEmpty())
        Map();
    return memory_;
}

void ReplyBody::Map()
{
    // Flushing first makes everything written through file_ visible in the mapping.
    if (!file_->flush() || size_ == 0)
        return;
    // Through the same handle: asking the temporary file for its name would give it one.
    reader_ = std::make_unique<QFile>();
    if (reader_->open(file_->handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        mapping_ = reader_->map(0, size_);
    if (mapping_) {
        // fromRawData wraps the mapping without copying, so memory_ is valid only while mapping_
        // is.
        memory_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapping_), size_);
        pages_ = std::make_unique<MappedPages>(mapping_, size_);
        return;
    }
    // Without a mapping the file is read whole: more memory, the same reply.
    if (file_->seek(0))
        memory_ = file_->readAll();
}

CursorPassage* ReplyBody::Passage()
{
    (void)Bytes();
    // Null when the body is in memory or was read whole, so the caller gets no page tracking then.
    return pages_.get();
}

qsizetype ReplyBody::Find(QByteArrayView pattern)
{
    const QByteArray& bytes = Bytes();
    // A mapped body is searched through MappedPages so that the scan gives its pages back.
    if (pages_)
        return pages_->Find(pattern.data(), pattern.size());
    return bytes.indexOf(pattern);
}

QByteArray ReplyBody::TakeBytes()
{
    (void)Bytes();
    // A mapped body is copied out, because memory_ only views the mapping, which the destructor
    // unmaps.
    if (mapping_)
        return QByteArray(memory_.constData(), memory_.size());
    return std::exchange(memory_, QByteArray());
}

void ReplyBody::RemoveStaleFiles(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    // Deletes every file in the folder matching the spool pattern, hidden ones included.
    for (const QString& name : dir.entryList({FilePattern()}, QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace brevanto
