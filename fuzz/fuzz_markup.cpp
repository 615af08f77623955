// Message markup from the server: the reader must turn any text into sound content, and the
// writer must take whatever the reader made.
#include "core/board/MarkupPictures.h"
#include "core/board/MarkupReader.h"
#include "core/board/MarkupWriter.h"
#include "core/board/RichDocument.h"
#include "core/net/ServerText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brevanto;

namespace {

// Answers every picture link with a file name taken from the link, safe or not, so that the
// shown, broken and unsafe branches all run.
class EchoCache final : public ImageCacheLookup {
public:
    std::optional<QString> FindCachedImage(const QString& host, const QString& path) override
    {
        if (host.size() % 3 == 0)
            return std::nullopt;
        return path.mid(1);
    }

    void RemoveCachedImage(const QString&, const QString&) override {}
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckContent(const RichDocument& content, bool editorMode)
{
    for (const RichItem& item : content.Items()) {
        Check(item.style >= 0 && item.style < 64);
        Check(!(item.startsParagraph && item.startsLine));
        Check(!item.text.contains(u'\n') && !item.text.contains(u'\r'));
        switch (item.kind) {
        case RichItemKind::Text:
            Check(!item.text.isEmpty());
            Check(!editorMode || (item.style & 16) == 0);
            break;
        case RichItemKind::EmptyParagraph:
            Check(item.text.isEmpty() && item.startsParagraph);
            break;
        case RichItemKind::Picture:
            Check(!editorMode && item.startsParagraph && item.text.startsWith(QLatin1StringView("http://"), Qt::CaseInsensitive));
            break;
        }
    }
    Check(!content.IsEmpty() || EditorToMarkup(content).isEmpty());
}

// Made once: the options hold no state that one input could leave for the next.
const MarkupRenderOptions& Options(bool editorMode)
{
    static EchoCache cache;
    static const auto make = [](bool editor) {
        MarkupRenderOptions options;
        options.LoadImages = true;
        options.imageCache = &cache;
        options.imagesFolder = QStringLiteral("/nonexistent-images");
        options.pictureCheck = [](const QString& filePath, PictureDecoder) { return filePath.size() % 2 == 0; };
        options.EditorMode = editor;
        return options;
    };
    static const MarkupRenderOptions viewer = make(false);
    static const MarkupRenderOptions editor = make(true);
    return editorMode ? editor : viewer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Decoded as the program decodes a message from the server.
    const QString text = DecodeServerText(QByteArrayView(data, static_cast<qsizetype>(size)));

    RichDocument content;
    RichDocument again;
    for (const bool editorMode : {false, true}) {
        const MarkupRenderOptions& options = Options(editorMode);
        RenderMarkup(text, content, options);
        CheckContent(content, editorMode);
        RenderMarkup(EditorToMarkup(content), again, options);
        CheckContent(again, editorMode);
    }
    return 0;
}
