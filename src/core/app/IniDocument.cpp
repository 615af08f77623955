/*
 * Holds an INI file as its exact lines, so reading and editing values rewrites only the lines
 * touched. Parse splits the bytes on '\n' and keeps each line's text apart from its ending:
 * "\r\n", "\n", or empty for a last line without one. ToBytes joins the lines back byte for byte.
 * Lookups parse lines as they go: FindSection finds a header, SectionEnd finds the next header,
 * and FindKey finds an entry between them. Names are compared without case after decoding. Insert
 * gives new lines the first ending the file used.
 */
#include "core/app/IniDocument.h"

#include "core/text/Windows1251.h"

#include <QString>

namespace brevanto {

namespace {

// Other covers every line that is neither a header nor holds an '='.
enum class LineKind { Section, Entry, Other };

// '\n' is not listed because Parse has already split the lines on it.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

QByteArray TrimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QByteArray name;     // section or key name, without blanks around it
    qsizetype valueAt = 0; // for entries: where the value starts, just after the "="
};

// A line whose first non-blank is '[' is a header even without a closing ']', and its name then
// runs to the line's end. Otherwise the first '=' makes an entry. Examples: "  [ Main ]" gives
// Section "Main"; "Host = x" has '=' at index 5, so it gives Entry "Host" with valueAt 6.
ParsedLine ParseLine(const QByteArray& text)
{
    ParsedLine parsed;
    qsizetype first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    if (first < text.size() && text[first] == '[') {
        const qsizetype close = text.indexOf(']', first + 1);
        const qsizetype nameEnd = close < 0 ? text.size() : close;
        parsed.kind = LineKind::Section;
        parsed.name = TrimBlanks(QByteArrayView(text).sliced(first + 1, nameEnd - first - 1));
        return parsed;
    }
    const qsizetype equals = text.indexOf('=');
    if (equals >= 0) {
        parsed.kind = LineKind::Entry;
        parsed.name = TrimBlanks(QByteArrayView(text).first(equals));
        parsed.valueAt = equals + 1;
    }
    return parsed;
}

// Names of different byte length are taken as different without decoding either one.
bool SameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    return win1251::Decode(a).compare(win1251::Decode(b), Qt::CaseInsensitive) == 0;
}

bool IsBlankLine(const QByteArray& text)
{
    return TrimBlanks(text).isEmpty();
}

} // namespace

// Bytes after the last '\n' become a final line with an empty ending, and input ending in '\n'
// gets no empty last line, so ToBytes gives back the input exactly. Only a '\r' directly before
// '\n' counts as part of the ending; a lone '\r' stays in the text. Empty input gives no lines.
IniDocument IniDocument::Parse(const QByteArray& bytes)
{
    IniDocument document;
    bool styleKnown = false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            document.lines_.append(Line{bytes.sliced(start), {}});
            break;
        }
        Line line;
        if (newline > start && bytes[newline - 1] == '\r') {
            line.text = bytes.sliced(start, newline - 1 - start);
            line.end = QByteArrayLiteral("\r\n");
        } else {
            line.text = bytes.sliced(start, newline - start);
            line.end = QByteArrayLiteral("\n");
        }
        // The first ending met sets the style for inserted lines; a file without any '\n' keeps
        // lineEnd_'s initial value.
        if (!styleKnown) {
            document.lineEnd_ = line.end;
            styleKnown = true;
        }
        document.lines_.append(line);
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
        const ParsedLine parsed = ParseLine(lines_[i].text);
        if (parsed.kind == LineKind::Section && SameName(parsed.name, section))
            return i;
    }
    return -1;
}

// Gives the index of the next header, or lines_.size() when the section is the last one. Lines
// before the first header belong to no section.
qsizetype IniDocument::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < lines_.size() && ParseLine(lines_[i].text).kind != LineKind::Section)
        ++i;
    return i;
}

// Only the first matching entry counts, just as FindSection takes the first matching header. Later
// duplicates are never read, changed or removed.
qsizetype IniDocument::FindKey(qsizetype header, const QByteArray& key) const
{
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const ParsedLine parsed = ParseLine(lines_[i].text);
        if (parsed.kind == LineKind::Entry && SameName(parsed.name, key))
            return i;
    }
    return -1;
}

// The value is the raw text after the first '='. It is trimmed only with Blanks::Trim, before
// being cut to kMaxValueLength bytes. A missing section or key gives nullopt, while "key=" gives
// an empty value.
std::optional<QByteArray> IniDocument::Value(const QByteArray& section, const QByteArray& key,
                                             Blanks blanks) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype index = FindKey(header, key);
    if (index < 0)
        return std::nullopt;
    const QByteArray& text = lines_[index].text;
    QByteArray value = text.sliced(ParseLine(text).valueAt);
    if (blanks == Blanks::Trim)
        value = TrimBlanks(value);
    value.truncate(kMaxValueLength);
    return value;
}

// A missing section is appended with the key at the file's end. An existing key keeps its text up
// to and including '=', so "Key = old" becomes "Key =new" for value "new". A new key goes after
// the section's last non-blank line, so blank lines before the next header stay below it.
void IniDocument::SetValue(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    const qsizetype header = FindSection(section);
    if (header < 0) {
        Insert(lines_.size(), '[' + section + ']');
        Insert(lines_.size(), key + '=' + value);
        return;
    }
    const qsizetype index = FindKey(header, key);
    if (index >= 0) {
        QByteArray& text = lines_[index].text;
        text = text.first(ParseLine(text).valueAt) + value;
        return;
    }
    qsizetype last = SectionEnd(header) - 1;
    while (last > header && IsBlankLine(lines_[last].text))
        --last;
    Insert(last + 1, key + '=' + value);
}

// Removes only the first matching entry; a missing section or key leaves the document unchanged.
void IniDocument::RemoveKey(const QByteArray& section, const QByteArray& key)
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return;
    const qsizetype index = FindKey(header, key);
    if (index >= 0)
        lines_.removeAt(index);
}

// A line that had no ending gets lineEnd_ before anything is inserted after it, otherwise ToBytes
// would run the two lines together. The inserted line always carries lineEnd_.
void IniDocument::Insert(qsizetype index, const QByteArray& text)
{
    if (index > 0 && lines_[index - 1].end.isEmpty())
        lines_[index - 1].end = lineEnd_;
    lines_.insert(index, Line{text, lineEnd_});
}

} // namespace brevanto
