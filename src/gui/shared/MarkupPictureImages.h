#pragma once

#include "core/board/MarkupPictures.h"

#include <QHash>
#include <QImage>
#include <QString>

namespace brevanto {

// Cached picture files decoded for one rendering, by file path. Its check is what the markup
// reader calls; the decoded images are what the document filling shows.
class MarkupPictureImages final {
public:
    // Reads the file with exactly this decoder; keeps the image when it decodes.
    [[nodiscard]] bool Decode(const QString& filePath, PictureDecoder decoder);
    [[nodiscard]] PictureCheck Check();
    // The decoded image, or a null image.
    [[nodiscard]] QImage Image(const QString& filePath) const { return images_.value(filePath); }

private:
    QHash<QString, QImage> images_;
};

} // namespace brevanto
