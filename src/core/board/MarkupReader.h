#pragma once

#include "core/board/MarkupPictures.h"

#include <QString>

#include <vector>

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
// links, quote lines and cached pictures. Malformed markup never fails; it shows as text. With
// sources given it also tells, for every item, where its text (a picture's link) starts in the
// markup, or -1 for an empty paragraph.
void RenderMarkup(const QString& text, RichDocument& document, const MarkupRenderOptions& options,
                  std::vector<qsizetype>* sources = nullptr);

// Changes tag case and line breaks as the reader sees them: the lower-case font tags in upper
// case, CR as LF, and every pair of LF as one LF.
[[nodiscard]] QString NormalizeMarkup(QStringView text);

} // namespace brevanto
