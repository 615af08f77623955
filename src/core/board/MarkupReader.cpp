#include "core/board/MarkupReader.h"

#include "core/board/MarkupStyles.h"
#include "core/board/RichDocument.h"

#include <QDir>

#include <algorithm>

namespace brevanto {

namespace {

constexpr QLatin1StringView kLinkPrefix("http://");

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The attribute bit of the font tag letter, or 0.
int TagBit(QChar letter)
{
    switch (letter.unicode()) {
    case u'B': case u'b': return style_bits::kBold;
    case u'I': case u'i': return style_bits::kItalic;
    case u'U': case u'u': return style_bits::kUnderline;
    case u'S': case u's': return style_bits::kStrikeOut;
    default: return 0;
    }
}

qsizetype IndexOfLinkPrefix(QStringView line)
{
    // The prefix is ASCII: a case-insensitive search finds what a search of the upper-cased line finds.
    return line.indexOf(kLinkPrefix, 0, Qt::CaseInsensitive);
}

class MarkupReader final {
public:
    MarkupReader(RichDocument& document, const MarkupRenderOptions& options, const QChar* base,
                 std::vector<qsizetype>* sources)
        : document_(document), options_(options), base_(base), sources_(sources)
    {
    }

    void RenderLine(QStringView line);

private:
    void RenderText(QStringView text);
    void RenderLink(QStringView link);
    bool TryPicture(QStringView link);
    void AddItem(QStringView text, bool isLink);
    void AddSource(const QChar* start);

    RichDocument& document_;
    const MarkupRenderOptions& options_;
    // The text the lines are views of, and where each item found starts in it.
    const QChar* base_;
    std::vector<qsizetype>* sources_;
    int tagState_ = 0;
    bool quoteLine_ = false;
    bool newParagraph_ = true;
};

void MarkupReader::RenderLine(QStringView line)
{
    if (line.isEmpty()) {
        document_.AddEmptyParagraph();
        AddSource(nullptr);
        return;
    }
    newParagraph_ = true;
    quoteLine_ = line.front() == u'>';
    while (!line.isEmpty()) {
        const qsizetype start = IndexOfLinkPrefix(line);
        if (start < 0) {
            RenderText(line);
            return;
        }
        if (start > 0)
            RenderText(line.first(start));
        qsizetype end = start + kLinkPrefix.size();
        while (end < line.size() && line[end] != u' ' && line[end] != u'<' && line[end] != u'>')
            ++end;
        RenderLink(line.sliced(start, end - start));
        line = line.sliced(end);
    }
}

// A tag takes effect where it stands only when it changes the attributes in force; any other
// tag is ordinary text. Text between effective tags becomes one item. One scan gives what
// splitting the fragment at its tags recursively gives, without a stack as deep as the tag count.
void MarkupReader::RenderText(QStringView text)
{
    qsizetype runStart = 0;
    qsizetype i = text.indexOf(u'<');
    while (i >= 0) {
        const bool closing = i + 1 < text.size() && text[i + 1] == u'/';
        const qsizetype letter = i + 1 + (closing ? 1 : 0);
        if (letter + 1 < text.size() && text[letter + 1] == u'>') {
            const int bit = TagBit(text[letter]);
            const bool isOn = (tagState_ & bit) != 0;
            if (bit != 0 && isOn == closing) {
                if (i > runStart)
                    AddItem(text.sliced(runStart, i - runStart), false);
                tagState_ ^= bit;
                runStart = letter + 2;
                i = text.indexOf(u'<', runStart);
                continue;
            }
        }
        i = text.indexOf(u'<', i + 1);
    }
    if (runStart < text.size())
        AddItem(text.sliced(runStart), false);
}

void MarkupReader::RenderLink(QStringView link)
{
    if (!options_.EditorMode && options_.LoadImages && options_.imageCache && options_.pictureCheck
        && TryPicture(link)) {
        newParagraph_ = true;
        return;
    }
    AddItem(link, true);
}

// True when the link was dealt with as a picture: shown, or found broken and dropped.
bool MarkupReader::TryPicture(QStringView link)
{
    const QStringView rest = link.sliced(kLinkPrefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    const QString host = slash < 0 ? QString() : rest.first(slash).toString();
    const QString path = slash < 0 ? rest.toString() : rest.sliced(slash).toString();

    const std::optional<QString> fileName = options_.imageCache->FindCachedImage(host, path);
    if (!fileName)
        return false;
    const PictureDecoder decoder = PictureDecoderForLink(link);
    if (decoder == PictureDecoder::None)
        return false;

    if (IsSafeCachedFileName(*fileName)) {
        QString filePath = QDir(options_.imagesFolder).filePath(*fileName);
        if (options_.pictureCheck(filePath, decoder)) {
            document_.AddPicture(link.toString(), std::move(filePath));
            AddSource(link.data());
            return true;
        }
    }
    options_.imageCache->RemoveCachedImage(host, path);
    return true;
}

void MarkupReader::AddItem(QStringView text, bool isLink)
{
    int style = tagState_;
    if (isLink)
        style |= style_bits::kLink;
    if (quoteLine_ && !options_.EditorMode)
        style |= style_bits::kQuote;
    document_.AddText(text.toString(), style, newParagraph_);
    AddSource(text.data());
    newParagraph_ = false;
}

void MarkupReader::AddSource(const QChar* start)
{
    if (sources_)
        sources_->push_back(start ? start - base_ : -1);
}

} // namespace

namespace {

// The next place of one character at or after a position, searched again only once passed:
// plain text between the few characters that matter is copied as a whole.
class NextOf final {
public:
    NextOf(QStringView text, char16_t c)
        : text_(text), c_(c)
    {
    }

    qsizetype From(qsizetype pos)
    {
        if (at_ < pos) {
            at_ = text_.indexOf(QChar(c_), pos);
            if (at_ < 0)
                at_ = text_.size();
        }
        return at_;
    }

private:
    QStringView text_;
    char16_t c_;
    qsizetype at_ = -1;
};

// Normalizes the markup; with raw given, also where each character of the result stands in the text.
QString Normalize(QStringView text, std::vector<qsizetype>* raw)
{
    QString result;
    result.reserve(text.size());
    const auto append = [&result, raw](QStringView piece, qsizetype from) {
        result.append(piece);
        if (raw) {
            for (qsizetype i = 0; i < piece.size(); ++i)
                raw->push_back(from + i);
        }
    };
    NextOf nextTag(text, u'<');
    NextOf nextReturn(text, u'\r');
    NextOf nextNewline(text, u'\n');
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype next = std::min({nextTag.From(i), nextReturn.From(i), nextNewline.From(i)});
        append(text.sliced(i, next - i), i);
        i = next;
        if (i == text.size())
            break;
        if (IsLineBreak(text[i])) {
            const qsizetype runStart = i;
            qsizetype run = 0;
            while (i < text.size() && IsLineBreak(text[i])) {
                ++run;
                ++i;
            }
            for (qsizetype kept = (run + 1) / 2; kept > 0; --kept)
                append(u"\n", runStart);
            continue;
        }
        append(u"<", i);
        ++i;
        // Only the exact lower-case forms are raised; other spellings stay as written.
        const bool closing = i < text.size() && text[i] == u'/';
        const qsizetype letter = i + (closing ? 1 : 0);
        if (letter + 1 < text.size() && text[letter + 1] == u'>') {
            const QChar l = text[letter];
            if (l == u'b' || l == u'i' || l == u'u' || l == u's') {
                if (closing)
                    append(u"/", i);
                const QChar upper = l.toUpper();
                append(QStringView(&upper, 1), letter);
                append(u">", letter + 1);
                i = letter + 2;
            }
        }
    }
    return result;
}

} // namespace

QString NormalizeMarkup(QStringView text)
{
    return Normalize(text, nullptr);
}

void RenderMarkup(const QString& text, RichDocument& document, const MarkupRenderOptions& options,
                  std::vector<qsizetype>* sources)
{
    document.Clear();
    std::vector<qsizetype> raw;
    const QString normalized = Normalize(text, sources ? &raw : nullptr);
    if (sources)
        sources->clear();
    MarkupReader reader(document, options, normalized.constData(), sources);
    const QStringView all(normalized);
    qsizetype start = 0;
    do {
        const qsizetype end = all.indexOf(u'\n', start);
        if (end < 0) {
            reader.RenderLine(all.sliced(start));
            break;
        }
        reader.RenderLine(all.sliced(start, end - start));
        start = end + 1;
    } while (start < all.size());
    // An item never holds a line break, so its characters follow each other in the text too.
    if (sources) {
        for (qsizetype& source : *sources) {
            if (source >= 0)
                source = raw[static_cast<size_t>(source)];
        }
    }
}

} // namespace brevanto
