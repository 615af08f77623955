#include "core/board/ImageCache.h"

#include "core/app/ClientSettings.h"
#include "core/app/EncodingError.h"
#include "core/store/CommonDataModule.h"
#include "core/app/UiHost.h"
#include "core/text/Windows1251.h"
#include "core/net/InetConnection.h"
#include "core/store/DbError.h"

#include <QFile>
#include <QScopeGuard>

namespace brevanto {
namespace {

// The widths of the columns HOST and URL: a longer address can never be cached, nor one the
// code page cannot hold.
constexpr qsizetype kMaxHost = 255;
constexpr qsizetype kMaxPath = 2000;
// Room for "[n]" and for the bytes of Cyrillic names within a file system's 255.
constexpr qsizetype kMaxBaseName = 100;
constexpr qint64 kChunk = 1024;

QString CannotConnectText() { return QStringLiteral("Невозможно соединиться с сервером!"); }

bool Storable(const QString& host, const QString& path)
{
    return host.size() <= kMaxHost && path.size() <= kMaxPath && win1251::Encode(host) && win1251::Encode(path);
}

} // namespace

QString UpperLatin(const QString& text)
{
    QString result = text;
    for (QChar& ch : result) {
        if (ch >= u'a' && ch <= u'z')
            ch = QChar(ch.unicode() - (u'a' - u'A'));
    }
    return result;
}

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
    , folder_(std::move(folder))
{
}

QString ImageCache::FilePath(const QString& fileName) const
{
    return folder_ + fileName;
}

void ImageCache::DeleteFile(const QString& fileName) const
{
    if (IsSafeCachedFileName(fileName))
        QFile::remove(FilePath(fileName));
}

std::optional<QString> ImageCache::FindCachedImage(const QString& host, const QString& path)
{
    if (!Storable(host, path))
        return std::nullopt;
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("SELECT FILENAME FROM IMAGES WHERE HOST=:HOST AND URL=:URL"));
    query.ParamByName(QStringLiteral("HOST")).SetValue(UpperLatin(host));
    query.ParamByName(QStringLiteral("URL")).SetValue(UpperLatin(path));
    query.Open();
    const auto close = qScopeGuard([&] { query.Close(); });
    if (query.Eof())
        return std::nullopt;
    const QString name = query.Field(0).toString();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void ImageCache::RemoveCachedImage(const QString& host, const QString& path)
{
    if (const std::optional<QString> name = FindCachedImage(host, path))
        DeleteFile(*name);
    if (!Storable(host, path))
        return;
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("DELETE FROM IMAGES WHERE HOST=:HOST AND URL=:URL"));
    query.ParamByName(QStringLiteral("HOST")).SetValue(UpperLatin(host));
    query.ParamByName(QStringLiteral("URL")).SetValue(UpperLatin(path));
    query.ExecSQL();
    cdm_.itMain.Commit();
}

void ImageCache::ExpireImageCache()
{
    if (settings_.ImageCacheLength <= 0)
        return;
    QList<int> expired;
    {
        SqlQuery query(cdm_.idMain);
        query.SetSQL(QStringLiteral("SELECT FILENAME, ID FROM IMAGES WHERE LOADDATE<CURRENT_TIMESTAMP-")
                     + QString::number(settings_.ImageCacheLength));
        query.Open();
        const auto close = qScopeGuard([&] { query.Close(); });
        for (; !query.Eof(); query.Next()) {
            DeleteFile(query.Field(0).toString());
            expired.append(query.Field(1).toInt());
        }
    }
    SqlQuery remove(cdm_.idMain);
    remove.SetSQL(QStringLiteral("DELETE FROM IMAGES WHERE ID=:ID"));
    for (const int id : expired) {
        remove.ParamByName(QStringLiteral("ID")).SetValue(id);
        remove.ExecSQL();
    }
    cdm_.itMain.Commit();
}

QString ImageCache::RegisterCachedImage(const QString& host, const QString& path)
{
    ExpireImageCache();

    const QString base = CacheFileBaseName(path);
    QString candidate = base;
    {
        SqlQuery count(cdm_.idMain);
        count.SetSQL(QStringLiteral("SELECT count(*) FROM IMAGES WHERE upper(FILENAME)=upper(:NAME)"));
        for (int n = 1;; ++n) {
            count.ParamByName(QStringLiteral("NAME")).SetValue(candidate);
            count.Open();
            const bool taken = count.Field(0).toLongLong() > 0;
            count.Close();
            if (!taken)
                break;
            candidate = base + u'[' + QString::number(n) + u']';
        }
    }

    SqlQuery insert(cdm_.idMain);
    insert.SetSQL(QStringLiteral("INSERT INTO IMAGES (HOST, URL, FILENAME) VALUES (:HOST, :URL, :NAME)"));
    insert.ParamByName(QStringLiteral("HOST")).SetValue(UpperLatin(host));
    insert.ParamByName(QStringLiteral("URL")).SetValue(UpperLatin(path));
    insert.ParamByName(QStringLiteral("NAME")).SetValue(candidate);
    try {
        insert.ExecSQL();
        cdm_.itMain.Commit();
        return candidate;
    } catch (const DbError& error) {
        if (!error.HasCode(DbError::DuplicateValue)) {
            cdm_.itMain.Commit();
            return {};
        }
    }
    // The picture has a row already: it is asked for again now, under the name it has.
    SqlQuery touch(cdm_.idMain);
    touch.SetSQL(QStringLiteral("UPDATE IMAGES SET LOADDATE=CURRENT_TIMESTAMP WHERE HOST=:HOST AND URL=:URL"));
    touch.ParamByName(QStringLiteral("HOST")).SetValue(UpperLatin(host));
    touch.ParamByName(QStringLiteral("URL")).SetValue(UpperLatin(path));
    touch.ExecSQL();
    cdm_.itMain.Commit();
    return FindCachedImage(host, path).value_or(QString());
}

bool ImageCache::DownloadImage(const QString& host, const QString& path, QByteArray& stream, bool silent,
                               const TransferProgress& progress)
{
    if (!inet_.PassConnectionGuard())
        return false;
    stream.clear();
    if (const std::optional<QString> name = FindCachedImage(host, path)) {
        QFile file(FilePath(*name));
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
    if (progress)
        progress(QString(), 0, 0);

    const QString name = RegisterCachedImage(host, path);
    if (!name.isEmpty()) {
        QFile file(FilePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(stream) != stream.size() || !file.flush())
            RemoveCachedImage(host, path);
    }
    return true;
}

} // namespace brevanto
