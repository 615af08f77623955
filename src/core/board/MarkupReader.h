#pragma once

#include "core/board/MarkupPictures.h"

#include <QString>

namespace brevanto {

class RichDocument;

// How a message text is rendered. Pictures are shown inline only outside the editor, with
// LoadImages on, and when both the cache and the picture check are given.
struct MarkupRenderOptions final {
    bool EditorMode = false;
    bool LoadImages = false;
    ImageCacheLookup* imageCache = nullptr;
    QString imagesFolder;
    PictureCheck pictureCheck;
};

// Clears the document and fills it from the message markup: paragraphs per line, font tags,
// links, quote lines and cached pictures. Malformed markup never fails; it shows as text.
void RenderMarkup(const QString& text, RichDocument& document, const MarkupRenderOptions& options);

// Changes tag case and line breaks as the reader sees them: the lower-case font tags in upper
// case, CR as LF, and every pair of LF as one LF.
[[nodiscard]] QString NormalizeMarkup(QStringView text);

} // namespace brevanto
