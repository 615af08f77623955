#pragma once

#include "core/board/MarkupPictures.h"
#include "core/net/UnitInet.h"
#include "core/store/PictureIndex.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace brevanto {

struct ClientSettings;
class TCDM;
class UiHost;

// The picture cache: files in one folder, indexed by the table IMAGES under the picture's host and
// path with their Latin letters upper-cased. Every index operation that changes rows is one unit of
// work ending in a commit; one that fails leaves the shared transaction as it is.
class ImageCache final : public ImageCacheLookup {
public:
    // folder: the cache folder, ending with a separator (see ImageCacheFolderFor).
    ImageCache(TCDM& cdm, const ClientSettings& settings, UnitInet& inet, UiHost& ui, QString folder);

    [[nodiscard]] const QString& Folder() const { return folder_; }

    [[nodiscard]] std::optional<QString> FindCachedImage(const QString& host, const QString& path) override;
    void RemoveCachedImage(const QString& host, const QString& path) override;
    // The file name to save a fetched picture under, or empty when no row could be added.
    [[nodiscard]] QString RegisterCachedImage(const QString& host, const QString& path);
    // Forgets the pictures fetched more than ImageCacheLength days ago.
    void ExpireImageCache();

    // Fills stream with the picture, from the cache or from its server; a fetched one is cached.
    // silent keeps every message box away except the connection guard's.
    [[nodiscard]] bool DownloadImage(const QString& host, const QString& path, QByteArray& stream, bool silent,
                                     const TransferProgress& progress);

private:
    [[nodiscard]] QString FilePath(const QString& fileName) const;
    void DeleteFile(const QString& fileName) const;

    TCDM& cdm_;
    const ClientSettings& settings_;
    UnitInet& inet_;
    UiHost& ui_;
    PictureIndex index_;
    QString folder_;
};

// The Latin letters a to z upper-cased, every other character unchanged.
[[nodiscard]] QString UpperLatin(const QString& text);

// A name for a cached file made from the last segment of a picture's path: never empty, never
// "." or "..", no separators or zero characters, short enough for any file system.
[[nodiscard]] QString CacheFileBaseName(const QString& path);

} // namespace brevanto
