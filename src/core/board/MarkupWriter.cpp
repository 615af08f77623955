#include "core/board/MarkupWriter.h"

#include "core/board/MarkupStyles.h"
#include "core/board/RichDocument.h"

#include <array>

namespace brevanto {

namespace {

// The values index kOpening and kClosing, so their order must match those arrays.
enum Tag : unsigned char { kBoldTag, kItalicTag, kUnderlineTag, kStrikeOutTag };

constexpr std::array<QLatin1StringView, 4> kOpening = {
    QLatin1StringView("<B>"), QLatin1StringView("<I>"), QLatin1StringView("<U>"), QLatin1StringView("<S>")};
constexpr std::array<QLatin1StringView, 4> kClosing = {
    QLatin1StringView("</B>"), QLatin1StringView("</I>"), QLatin1StringView("</U>"), QLatin1StringView("</S>")};

bool Has(const FontAttributes& attributes, Tag tag)
{
    switch (tag) {
    case kBoldTag: return attributes.bold;
    case kItalicTag: return attributes.italic;
    case kUnderlineTag: return attributes.underline;
    case kStrikeOutTag: return attributes.strikeOut;
    }
    return false;
}

bool IsWritten(const RichItem& item)
{
    return item.kind != RichItemKind::Picture
        || item.text.startsWith(QLatin1StringView("http://"), Qt::CaseInsensitive);
}

FontAttributes AttributesOf(const RichItem& item)
{
    // A picture is styled as a link, so its written link gets only the underline tag.
    return FontAttributesOfStyle(item.kind == RichItemKind::Picture ? style_bits::kLink : item.style);
}

// The open tags, most recently opened last.
class TagStack final {
public:
    [[nodiscard]] bool Contains(Tag tag) const
    {
        for (int i = 0; i < size_; ++i) {
            if (tags_[i] == tag)
                return true;
        }
        return false;
    }

    void Open(Tag tag, QString& out)
    {
        // Open is only called for a tag not yet open, so at most four tags are held and tags_
        // never overflows.
        tags_[size_++] = tag;
        out.append(kOpening[tag]);
    }

    // Closes the tag and every tag opened after it.
    void Close(Tag tag, QString& out)
    {
        while (size_ > 0) {
            const Tag top = tags_[--size_];
            out.append(kClosing[top]);
            if (top == tag)
                return;
        }
    }

    void CloseAll(QString& out)
    {
        while (size_ > 0)
            out.append(kClosing[tags_[--size_]]);
    }

private:
    std::array<Tag, 4> tags_{};
    int size_ = 0;
};

} // namespace

QString EditorToMarkup(const RichDocument& document)
{
    const auto& items = document.Items();
    const auto nextWritten = [&items](std::size_t from) {
        while (from < items.size() && !IsWritten(items[from]))
            ++from;
        return from;
    };

    QString result;
    qsizetype length = 0;
    for (const RichItem& item : items)
        length += item.text.size() + 8;
    result.reserve(length);

    TagStack stack;
    bool first = true;
    for (std::size_t i = nextWritten(0); i < items.size();) {
        const RichItem& item = items[i];
        const FontAttributes attributes = AttributesOf(item);
        for (const Tag tag : {kBoldTag, kItalicTag, kUnderlineTag, kStrikeOutTag}) {
            if (Has(attributes, tag) && !stack.Contains(tag))
                stack.Open(tag, result);
        }
        // The break is written after the new item's opening tags, so a bold second line comes out
        // as "<B>\r\ntext".
        if (!first && (item.startsParagraph || item.startsLine))
            result.append(QLatin1StringView("\r\n"));
        first = false;
        result.append(item.text);

        const std::size_t next = nextWritten(i + 1);
        if (next == items.size()) {
            stack.CloseAll(result);
        } else {
            const FontAttributes following = AttributesOf(items[next]);
            // Checked innermost first. For "x" bold and italic followed by "y" italic only, the
            // loop keeps I, then closing B also closes I, giving "<B><I>x</I></B><I>y</I>".
            for (const Tag tag : {kStrikeOutTag, kUnderlineTag, kItalicTag, kBoldTag}) {
                if (stack.Contains(tag) && !Has(following, tag))
                    stack.Close(tag, result);
            }
        }
        i = next;
    }
    return result;
}

} // namespace brevanto
