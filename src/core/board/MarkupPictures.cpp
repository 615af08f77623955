/*
 * Chooses a picture decoder from a link's ending and checks that a cached file name stays inside
 * the images folder.
 */
#include "core/board/MarkupPictures.h"

namespace brevanto {

PictureDecoder PictureDecoderForLink(QStringView link)
{
    const auto endsWith = [link](QLatin1StringView ending) {
        return link.endsWith(ending, Qt::CaseInsensitive);
    };
    // Suffix tests ignore case: "photo.Jpeg" gives Jpeg, while "photo.bmp" or "photo.jpg?x=1"
    // gives None.
    if (endsWith(QLatin1StringView(".JPG")) || endsWith(QLatin1StringView(".JPE"))
        || endsWith(QLatin1StringView(".JPEG")))
        return PictureDecoder::Jpeg;
    if (endsWith(QLatin1StringView(".GIF")))
        return PictureDecoder::Gif;
    if (endsWith(QLatin1StringView(".PNG")))
        return PictureDecoder::Png;
    return PictureDecoder::None;
}

bool IsSafeCachedFileName(const QString& fileName)
{
    // Refuses the names that would point at the folder itself or its parent.
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..")
        return false;
    for (const QChar c : fileName) {
        if (c == u'/' || c == u'\\' || c.isNull())
            return false;
    }
    return true;
}

} // namespace brevanto
