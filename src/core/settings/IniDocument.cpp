/*
 * Parses the bytes once into lines, each marked as a section header, an entry or anything else,
 * with the offsets of its name and value. Look-ups then walk that list and compare names through a
 * case-folding byte table. A section runs from its header to the next header, and only the first
 * matching section and the first matching key in it count. Changed lines are rebuilt with
 * MakeLine, and new ones take the line end of the text's first line. ToBytes joins every line with
 * its own end, so untouched lines come back unchanged.
 */
#include "core/settings/IniDocument.h"

#include "core/text/Windows1251.h"

#include <QString>

#include <algorithm>

namespace brevanto {

namespace {

// "\n" is not in the set: Parse splits on it, so it never reaches a line's text.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

QByteArrayView TrimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// For each byte, the smallest byte whose Windows-1251 character has the same case folding:
// two names are equal without regard to case exactly when their bytes map alike, which
// spares decoding both names for every line a look-up passes.
class CaseFold final {
public:
    CaseFold()
    {
        // The folded forms of the smaller bytes are kept so each byte can be matched against them.
        // The first equal one wins, so both bytes of a case pair map to the lower code: "a" (97)
        // folds like "A" (65), so byte 97 maps to 65.
        QString folded[256];
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            folded[b] = win1251::Decode(QByteArrayView(&byte, 1)).toCaseFolded();
            map_[b] = static_cast<unsigned char>(b);
            for (int smaller = 0; smaller < b; ++smaller) {
                if (folded[smaller] == folded[b]) {
                    map_[b] = static_cast<unsigned char>(smaller);
                    break;
                }
            }
        }
    }

    [[nodiscard]] bool Same(QByteArrayView a, QByteArrayView b) const
    {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (map_[static_cast<unsigned char>(a[i])] != map_[static_cast<unsigned char>(b[i])])
                return false;
        }
        return true;
    }

private:
    unsigned char map_[256] = {};
};

bool SameName(QByteArrayView a, QByteArrayView b)
{
    // Built on first use; C++ initialises a function-local static only once, even when several
    // threads arrive.
    static const CaseFold fold;
    return fold.Same(a, b);
}

bool IsBlankLine(const QByteArray& text)
{
    return TrimBlanks(text).isEmpty();
}

} // namespace

void IniDocument::SetName(Line& line, QByteArrayView raw)
{
    const QByteArrayView name = TrimBlanks(raw);
    // The name is stored as an offset into line.text, so raw must be a view into that same text.
    // The offset stays valid when the Line is copied.
    line.nameAt = name.data() - line.text.constData();
    line.nameSize = name.size();
}

IniDocument::Line IniDocument::MakeLine(QByteArray text, QByteArray end)
{
    Line line{std::move(text), std::move(end)};
    const QByteArrayView view(line.text);
    qsizetype first = 0;
    while (first < view.size() && IsBlank(view[first]))
        ++first;
    // A first non-blank "[" makes a header even without "]", and the name then runs to the line's
    // end: "[Net" names "Net". Anything after "]" is ignored, so "[Net] x" also names "Net".
    if (first < view.size() && view[first] == '[') {
        const qsizetype close = view.indexOf(']', first + 1);
        const qsizetype nameEnd = close < 0 ? view.size() : close;
        line.kind = Kind::Section;
        SetName(line, view.sliced(first + 1, nameEnd - first - 1));
        return line;
    }
    // Any other line is an entry from its first "=": " Host = a=b " has the key "Host" and the
    // untrimmed value " a=b ". Lines without "=" stay Other and never match.
    const qsizetype equals = view.indexOf('=');
    if (equals >= 0) {
        line.kind = Kind::Entry;
        SetName(line, view.first(equals));
        line.valueAt = equals + 1;
    }
    return line;
}

IniDocument IniDocument::Parse(const QByteArray& bytes)
{
    IniDocument document;
    bool styleKnown = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        // The last piece without a "\n" gets an empty end, so a file without a final line break is
        // written back without one.
        if (newline < 0) {
            document.lines_.append(MakeLine(bytes.sliced(start), {}));
            break;
        }
        // Only a "\r" right before the "\n" belongs to the end. A lone "\r" stays in the text,
        // where trimming treats it as blank.
        const bool crlf = newline > start && bytes[newline - 1] == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        document.lines_.append(MakeLine(bytes.sliced(start, textEnd - start),
                                        crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n")));
        // The first line end found decides the style of new lines. Text without any "\n" keeps the
        // default "\r\n".
        if (!styleKnown) {
            document.lineEnd_ = document.lines_.back().end;
            styleKnown = true;
        }
        start = newline + 1;
    }
    return document;
}

QByteArray IniDocument::ToBytes() const
{
    QByteArray bytes;
    for (const Line& line : lines_)
        bytes.append(line.text).append(line.end);
    return bytes;
}

qsizetype IniDocument::FindSection(const QByteArray& section) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].Name(), section))
            return i;
    }
    return -1;
}

qsizetype IniDocument::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

qsizetype IniDocument::FindKey(qsizetype header, const QByteArray& key) const
{
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Entry && SameName(lines_[i].Name(), key))
            return i;
    }
    return -1;
}

std::optional<QByteArray> IniDocument::Value(const QByteArray& section, const QByteArray& key,
                                             Blanks blanks) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype index = FindKey(header, key);
    if (index < 0)
        return std::nullopt;
    const Line& line = lines_[index];
    QByteArrayView value = QByteArrayView(line.text).sliced(line.valueAt);
    if (blanks == Blanks::Trim)
        value = TrimBlanks(value);
    // The cut comes after any trimming, so with Keep the blanks count towards the limit.
    return value.first(std::min(value.size(), kMaxValueLength)).toByteArray();
}

void IniDocument::SetValue(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const qsizetype header = FindSection(section);
    if (header < 0) {
        // A missing section is added at the end of the text, with the key as its only entry.
        Insert(lines_.size(), '[' + section + ']');
        Insert(lines_.size(), key + '=' + value);
        return;
    }
    const qsizetype index = FindKey(header, key);
    if (index >= 0) {
        Line& line = lines_[index];
        // The part up to and including "=" keeps its original spacing, and only the value is
        // replaced. The line is rebuilt so that its offsets match the new text.
        line = MakeLine(line.text.first(line.valueAt) + value, line.end);
        return;
    }
    // The key goes after the section's last non-blank line, so blank lines before the next header
    // stay below it. In an empty section, last stops at the header.
    qsizetype last = SectionEnd(header) - 1;
    while (last > header && IsBlankLine(lines_[last].text))
        --last;
    Insert(last + 1, key + '=' + value);
}

void IniDocument::RemoveKey(const QByteArray& section, const QByteArray& key)
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return;
    const qsizetype index = FindKey(header, key);
    // Later duplicates of the key stay, and the next read finds the first of them.
    if (index >= 0)
        lines_.removeAt(index);
}

void IniDocument::Insert(qsizetype index, const QByteArray& text)
{
    // Only a last line can lack an end, and it gets one here so the new line does not run into it.
    if (index > 0 && lines_[index - 1].end.isEmpty())
        lines_[index - 1].end = lineEnd_;
    lines_.insert(index, MakeLine(text, lineEnd_));
}

} // namespace brevanto
