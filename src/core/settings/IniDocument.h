#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace brevanto {

// The text of a settings file in the Windows profile format ("[section]" lines and
// "key=value" entries), kept as its raw Windows-1251 lines so that whatever is not changed
// (comments, blank lines, odd lines, line ends) is written back byte for byte.
// Section and key names are compared without regard to case.
class IniDocument final {
public:
    // Whether the blanks around a value are dropped on reading. The profile functions drop
    // them; scrambled values keep them, since a blank there is part of the password.
    enum class Blanks { Trim, Keep };
    // Longest value handed out; longer values are cut.
    static constexpr qsizetype kMaxValueLength = 2047;

    [[nodiscard]] static IniDocument Parse(const QByteArray& bytes);
    [[nodiscard]] QByteArray ToBytes() const;

    // The value of the first such key in the first such section; nullopt when either is missing.
    [[nodiscard]] std::optional<QByteArray> Value(const QByteArray& section, const QByteArray& key,
                                                  Blanks blanks) const;
    // Replaces the value in place, or adds the key at the end of its section, or adds the
    // section at the end of the text. The caller keeps line breaks out of all three.
    void SetValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void RemoveKey(const QByteArray& section, const QByteArray& key);

private:
    enum class Kind { Section, Entry, Other };

    // A line with what it is read once: look-ups pass every line many times.
    struct Line {
        QByteArray text;
        QByteArray end; // "\r\n", "\n", or empty for a last line without one
        Kind kind = Kind::Other;
        qsizetype nameAt = 0;  // the section or key name within text, without blanks around it
        qsizetype nameSize = 0;
        qsizetype valueAt = 0; // for entries: where the value starts, just after the "="

        [[nodiscard]] QByteArrayView Name() const { return QByteArrayView(text).sliced(nameAt, nameSize); }
    };

    [[nodiscard]] static Line MakeLine(QByteArray text, QByteArray end);
    static void SetName(Line& line, QByteArrayView raw);

    [[nodiscard]] qsizetype FindSection(const QByteArray& section) const;
    [[nodiscard]] qsizetype SectionEnd(qsizetype header) const;
    [[nodiscard]] qsizetype FindKey(qsizetype header, const QByteArray& key) const;
    void Insert(qsizetype index, const QByteArray& text);

    QList<Line> lines_;
    QByteArray lineEnd_ = QByteArrayLiteral("\r\n"); // for new lines: the text's own style
};

} // namespace brevanto
