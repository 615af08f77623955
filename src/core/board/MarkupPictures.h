#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace brevanto {

// The picture cache as the markup reader sees it; the image cache implements it.
// Hosts and paths are passed as written in the link; the cache compares them without Latin case.
class ImageCacheLookup {
public:
    virtual ~ImageCacheLookup() = default;
    // The cached file's name inside the images folder, or nothing when the picture is not cached.
    [[nodiscard]] virtual std::optional<QString> FindCachedImage(const QString& host, const QString& path) = 0;
    // Forgets the picture: its file and its entry go.
    virtual void RemoveCachedImage(const QString& host, const QString& path) = 0;
};

enum class PictureDecoder : unsigned char { None, Jpeg, Gif, Png };

// The decoder a link's ending asks for (".JPG", ".JPE", ".JPEG", ".GIF", ".PNG" in any case).
[[nodiscard]] PictureDecoder PictureDecoderForLink(QStringView link);

// Does the file read and decode with this decoder? Decoding needs the GUI side, which supplies it.
using PictureCheck = std::function<bool(const QString& filePath, PictureDecoder decoder)>;

// A cached file name must name a file directly inside the images folder.
[[nodiscard]] bool IsSafeCachedFileName(const QString& fileName);

} // namespace brevanto
