/*
 * Keeps fetched pictures as files in one folder and maps each picture's host and path, with Latin
 * letters upper-cased, to its file name through the picture index. DownloadImage reads the cached
 * file when it can. When the index names a file that cannot be read, it forgets the entry, fetches
 * the picture from its server in chunks, registers a file name and writes the file.
 * RegisterCachedImage first expires old entries, then picks a free name by appending "[n]". Each
 * index change runs in its own unit of work on the shared main transaction and ends in a commit.
 */
#include "core/board/ImageCache.h"

#include "core/errors/EncodingError.h"
#include "core/net/InetConnection.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/store/UnitOfWork.h"
#include "core/text/Windows1251.h"
#include "core/ui/UiHost.h"

#include <QFile>

namespace brevanto {
namespace {

// The widths of the columns HOST and URL: a longer address can never be cached, nor one the
// code page cannot hold.
constexpr qsizetype kMaxHost = 255;
constexpr qsizetype kMaxPath = 2000;
// Room for "[n]" and for the bytes of Cyrillic names within a file system's 255.
constexpr qsizetype kMaxBaseName = 100;
// Bytes asked for per read of a download; every chunk received leads to one progress report and
// one round of UI event processing.
constexpr qint64 kChunk = 1024;

// Shown whenever a connection or request fails, unless the caller asked for silence.
QString CannotConnectText() { return QStringLiteral("Невозможно соединиться с сервером!"); }

// The length checks run first, so an over-long address is refused before any encoding is tried; an
// address refused here can have no row, so lookups and removals skip it.
bool Storable(const QString& host, const QString& path)
{
    return host.size() <= kMaxHost && path.size() <= kMaxPath && win1251::Encode(host) && win1251::Encode(path);
}

// The transaction is shared: a merge that pre-loads pictures may hold messages in it that are not
// committed yet, so an index operation that fails must not roll them back.
constexpr UnitOfWork::Unfinished kIndexOperation = UnitOfWork::Unfinished::LeavePending;

// Only a to z are upper-cased, so "Host.ru/A.jpg" and "HOST.RU/a.JPG" share one key while Cyrillic
// letters keep their case.
PictureKey Key(const QString& host, const QString& path)
{
    return {UpperLatin(host), UpperLatin(path)};
}

} // namespace

// Shifts only ASCII a to z by the distance from 'a' to 'A'; for example 'q' (0x71) becomes 'Q'
// (0x51), and every other character is left as it is.
QString UpperLatin(const QString& text)
{
    QString result = text;
    for (QChar& ch : result) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    }
    return result;
}

// Starts from the last path segment and replaces backslashes and control characters with '_'. It
// cuts the result to kMaxBaseName, and falls back to "image" when what is left is still not an
// acceptable name (empty, "." or "..").
QString CacheFileBaseName(const QString& path)
{
    QString name = UrlFileName(path);
    for (QChar& ch : name) {
        if (ch == u'\\' || ch.unicode() < 0x20)
            ch = u'_';
    }
    name.truncate(kMaxBaseName);
    if (!IsSafeCachedFileName(name))
        name = QStringLiteral("image");
    return name;
}

ImageCache::ImageCache(TCDM& cdm, const ClientSettings& settings, UnitInet& inet, UiHost& ui, QString folder)
    : cdm_(cdm)
    , settings_(settings)
    , inet_(inet)
    , ui_(ui)
    , index_(cdm)
    , folder_(std::move(folder))
{
}

// Plain concatenation, so folder_ must already end with a separator.
QString ImageCache::FilePath(const QString& fileName) const
{
    return folder_ + fileName;
}

// A stored name is checked again before removal: a name with a separator, or one that is "." or
// "..", leads to no deletion at all.
void ImageCache::DeleteFile(const QString& fileName) const
{
    if (IsSafeCachedFileName(fileName))
        QFile::remove(FilePath(fileName));
}

std::optional<QString> ImageCache::FindCachedImage(const QString& host, const QString& path)
{
    if (!Storable(host, path))
        return std::nullopt;
    return index_.FileName(Key(host, path));
}

void ImageCache::RemoveCachedImage(const QString& host, const QString& path)
{
    // The file goes before the row, while the row still tells its name.
    if (const std::optional<QString> name = FindCachedImage(host, path))
        DeleteFile(*name);
    if (!Storable(host, path))
        return;
    UnitOfWork removal(cdm_.itMain, kIndexOperation);
    index_.Remove(Key(host, path));
    removal.Commit();
}

void ImageCache::ExpireImageCache()
{
    if (settings_.ImageCacheLength <= 0)
        return;
    UnitOfWork expiry(cdm_.itMain, kIndexOperation);
    QList<int> expired;
    // Each expired file is deleted first and its id collected, so all the rows go in a single
    // RemoveRows call under the same unit of work.
    for (const ExpiredPicture& picture : index_.LoadedBefore(settings_.ImageCacheLength)) {
        DeleteFile(picture.FileName);
        expired.append(picture.Id);
    }
    index_.RemoveRows(expired);
    expiry.Commit();
}

QString ImageCache::RegisterCachedImage(const QString& host, const QString& path)
{
    ExpireImageCache();

    UnitOfWork registration(cdm_.itMain, kIndexOperation);
    const PictureKey key = Key(host, path);
    const QString base = CacheFileBaseName(path);
    QString candidate = base;
    // The suffix goes after the whole base name: with "a.jpg" and "a.jpg[1]" both taken, the loop
    // ends at "a.jpg[2]".
    for (int n = 1; index_.NameTaken(candidate); ++n)
        candidate = base + u'[' + QString::number(n) + u']';

    try {
        index_.Add(key, candidate);
        registration.Commit();
        return candidate;
    } catch (const DbError& error) {
        // Any other database error still commits and returns empty, so the caller writes no file.
        if (!error.HasCode(DbError::DuplicateValue)) {
            registration.Commit();
            return {};
        }
    }
    // The picture has a row already: it is asked for again now, under the name it has.
    index_.Touch(key);
    registration.Commit();
    // Empty when the lookup finds nothing, for instance for an address Storable refuses.
    return FindCachedImage(host, path).value_or(QString());
}

bool ImageCache::DownloadImage(const QString& host, const QString& path, QByteArray& stream, bool silent,
                               const TransferProgress& progress)
{
    // When the connection guard refuses, nothing is read, not even a cached file, and stream is
    // left unchanged.
    if (!inet_.PassConnectionGuard())
        return false;
    stream.clear();
    if (const std::optional<QString> name = FindCachedImage(host, path)) {
        QFile file(FilePath(*name));
        // A cached file is used only when its name is acceptable and the file opens; otherwise the
        // entry is forgotten and the picture is fetched again.
        if (IsSafeCachedFileName(*name) && file.open(QIODevice::ReadOnly)) {
            stream = file.readAll();
            return true;
        }
        RemoveCachedImage(host, path);
    }

    const std::unique_ptr<InetConnection> connection = inet_.OpenConnection(host);
    if (!connection) {
        if (!silent)
            ui_.ShowError(CannotConnectText());
        return false;
    }
    // Paths come from message texts, which arrived as Windows-1251; one the code page cannot hold
    // (a draft's) has no request that could carry it.
    const std::optional<QByteArray> encodedPath = win1251::Encode(path);
    if (!encodedPath) {
        if (!silent)
            ui_.ShowError(UnencodableMessage(path));
        return false;
    }
    const QByteArray& wirePath = *encodedPath;
    // When CheckImageSize is on, a refused content check ends the download with no message, even
    // when silent is false.
    if (settings_.CheckImageSize && !inet_.CheckImageContent(*connection, wirePath))
        return false;
    // The platform's cache may serve a picture.
    const std::unique_ptr<InetExchange> exchange = connection->Request(InetVerb::Get, wirePath, InetCaching::Allowed);
    if (!exchange || !exchange->Send(InetInput::Allowed)) {
        if (!silent)
            ui_.ShowError(CannotConnectText());
        return false;
    }
    const QString caption = QStringLiteral("Загрузка ") + UrlFileName(path) + u' ';
    QByteArray chunk;
    // Each chunk is appended to stream. Progress gets the total bytes so far with 0 as the total
    // size, and UI events are processed between reads.
    for (;;) {
        const InetExchange::Read read = exchange->ReadChunk(chunk, kChunk, InetInput::Allowed);
        if (read == InetExchange::Read::End)
            break;
        if (read == InetExchange::Read::Failed) {
            if (!silent)
                ui_.ShowError(QStringLiteral("Ошибка передачи данных"));
            break;
        }
        stream += chunk;
        if (progress)
            progress(caption, stream.size(), 0);
        ui_.ProcessEvents(false);
    }
    // A final call with an empty caption and zeros tells the listener the transfer is over.
    if (progress)
        progress(QString(), 0, 0);

    const QString name = RegisterCachedImage(host, path);
    if (!name.isEmpty()) {
        QFile file(FilePath(name));
        // A failed open, a short write or a failed flush forgets both the entry and the written
        // file.
        if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size() || !file.flush())
            RemoveCachedImage(host, path);
    }
    // Still true when caching failed, since stream holds what was fetched.
    return true;
}

} // namespace brevanto
