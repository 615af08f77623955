/*
 * Decodes picture files into a cache keyed by file path and hands the markup reader a callback
 * that fills it. Document filling later looks the images up by the same path.
 */
#include "gui/shared/MarkupPictureImages.h"

#include <QByteArray>
#include <QImageReader>

namespace brevanto {

bool MarkupPictureImages::Decode(const QString& filePath, PictureDecoder decoder)
{
    QByteArray format;
    switch (decoder) {
    case PictureDecoder::Jpeg: format = QByteArrayLiteral("jpeg"); break;
    case PictureDecoder::Gif: format = QByteArrayLiteral("gif"); break;
    case PictureDecoder::Png: format = QByteArrayLiteral("png"); break;
    case PictureDecoder::None: return false;
    }
    QImageReader reader(filePath, format);
    // Only the chosen decoder reads the file, so a file whose bytes suit another format fails here
    // instead of being sniffed.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    images_.insert(filePath, std::move(image));
    return true;
}

PictureCheck MarkupPictureImages::Check()
{
    // The callback keeps this object's address, so it must not be called once the object is gone.
    return [this](const QString& filePath, PictureDecoder decoder) { return Decode(filePath, decoder); };
}

} // namespace brevanto
