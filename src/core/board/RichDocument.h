#pragma once

#include <QString>
#include <vector>

namespace brevanto {

enum class RichItemKind : unsigned char {
    Text,           // a run of text in one text style
    EmptyParagraph, // an empty line: text style 0, paragraph style 1
    Picture,        // an inline picture named by its link text
};

// One item of a rich-text document, in document order.
struct RichItem final {
    RichItemKind kind = RichItemKind::Text;
    int style = 0;                // text style number 0..63
    bool startsParagraph = false;
    bool startsLine = false;      // a new line inside the current paragraph
    QString text;                 // the text; for a picture its name (the link text)
    QString fileName;             // picture only: full path of the cached file

    [[nodiscard]] int paragraphStyle() const { return kind == RichItemKind::EmptyParagraph ? 1 : 0; }
    friend bool operator==(const RichItem&, const RichItem&) = default;
};

// The rich-text content the markup reader fills and the writer reads: an ordered item list.
class RichDocument final {
public:
    void Clear() { items_.clear(); }
    void AddText(QString text, int style, bool startsParagraph, bool startsLine = false);
    void AddEmptyParagraph();
    void AddPicture(QString name, QString fileName, bool startsParagraph = true, bool startsLine = false);

    [[nodiscard]] const std::vector<RichItem>& Items() const { return items_; }
    [[nodiscard]] bool IsEmpty() const { return items_.empty(); }
    friend bool operator==(const RichDocument&, const RichDocument&) = default;

private:
    std::vector<RichItem> items_;
};

} // namespace brevanto
