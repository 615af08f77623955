/*
 * Turns the label's tag markup into a flat list of items: Run walks the text one character at a
 * time, and a '<' is handed to Tag only when a '>' follows it. Spaces close the current word. Tags
 * change the current font, colour or line settings but do not split a word, so a word can hold
 * several fragments. Font and colour tags are resolved through Attributes, Unquoted and the
 * COLORCONSTS table, and each resolved font passes through the owner's onFont callback before it
 * takes effect. RichLabelText and HyphenSplit are separate helpers that the layout uses on plain
 * strings.
 */
#include "gui/report/RichLabelText.h"

#include <QFontMetrics>
#include <QHash>
#include <QRegularExpression>

namespace brevanto {
namespace {

// The letters HyphenSplit keeps with the tail of a split word; the full stop is included so that a
// trailing stop never begins a line.
const QString kVowels = QStringLiteral("АЕИЙОУЪЫЬЭЮЯаеийоуъыьэюя.");

// Strips at most one matching pair of quotes or square brackets, trimming before and after, so "[
// Arial ]" becomes "Arial". The size check stops a lone quote from being taken as both ends of a
// pair.
QString Unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2
        && ((value.startsWith(u'"') && value.endsWith(u'"')) || (value.startsWith(u'\'') && value.endsWith(u'\''))
            || (value.startsWith(u'[') && value.endsWith(u']'))))
        value = value.mid(1, value.size() - 2);
    return value.trimmed();
}

// Keys are upper-cased and values are kept raw, with their quotes, so every caller passes them
// through Unquoted. For a key that appears twice, QHash::insert keeps the later value.
QHash<QString, QString> Attributes(const QString& text)
{
    static const QRegularExpression pair(QStringLiteral("(\\w+)\\s*=\\s*(\"[^\"]*\"|'[^']*'|\\[[^\\]]*\\]|[^\\s>]+)"));
    QHash<QString, QString> values;
    auto it = pair.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        values.insert(match.captured(1).toUpper(), match.captured(2));
    }
    return values;
}

struct FontState final {
    QFont font;
    QColor color;
};

// Reads the tag language into items, character by character, keeping the current and base fonts.
class Parser final {
public:
    Parser(const QFont& baseFont, const QColor& baseColor, const std::function<void(RFont&)>& onFont)
        : base_{baseFont, baseColor}
        , current_(base_)
        , onFont_(onFont)
    {
    }

    // Single use: items_ is moved out at the end. Text such as "a<b" contains no '>', so its '<'
    // is added to the word as an ordinary character.
    std::vector<RichLabelItem> Run(const QString& text)
    {
        qsizetype pos = 0;
        while (pos < text.size()) {
            const QChar ch = text[pos];
            if (ch == u'<') {
                const qsizetype close = text.indexOf(u'>', pos + 1);
                if (close > pos && Tag(text.mid(pos + 1, close - pos - 1))) {
                    pos = close + 1;
                    continue;
                }
            }
            if (ch.isSpace()) {
                EndWord();
            } else {
                if (!inWord_)
                    StartWord();
                // A new fragment starts only when the font or colour differs from the previous
                // fragment, so "a<B>b</B>c" gives one word with three fragments.
                if (items_.back().fragments.empty() || items_.back().fragments.back().Font != current_.font
                    || items_.back().fragments.back().Color != current_.color)
                    items_.back().fragments.push_back({QString(), current_.font, current_.color});
                items_.back().fragments.back().Text += ch;
            }
            ++pos;
        }
        return std::move(items_);
    }

private:
    // New words keep the default left alignment and zero offset; only the Break and Div items made
    // by Push carry align_ and offsetX_.
    void StartWord()
    {
        items_.push_back({});
        inWord_ = true;
    }
    void EndWord() { inWord_ = false; }

    bool Tag(const QString& inner)
    {
        QString body = inner.trimmed();
        // Closing tags switch a style off; they do not restore the state before the matching open
        // tag. A closing FONT always returns to base_, however many FONT tags were nested.
        const bool closing = body.startsWith(u'/') || body.startsWith(u'\\');
        if (closing)
            body = body.mid(1).trimmed();
        const qsizetype nameEnd = body.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString name = (nameEnd < 0 ? body : body.left(nameEnd)).toUpper();
        const QString rest = nameEnd < 0 ? QString() : body.mid(nameEnd);
        if (name == QLatin1String("B")) {
            current_.font.setBold(!closing);
        } else if (name == QLatin1String("I")) {
            current_.font.setItalic(!closing);
            if (closing && !items_.empty())
                items_.back().extraWidth += 2 * QFontMetrics(current_.font).horizontalAdvance(u' ');
        } else if (name == QLatin1String("BR")) {
            if (!closing)
                Push(RichLabelItem::Kind::Break);
        } else if (name == QLatin1String("DIV")) {
            if (!closing)
                Div(Attributes(rest));
        } else if (name == QLatin1String("FONT")) {
            current_ = closing ? base_ : Font(current_, Attributes(rest));
        } else if (name == QLatin1String("BASEFONT")) {
            if (!closing) {
                base_ = Font(base_, Attributes(rest));
                current_ = base_;
            }
        } else if (name == QLatin1String("COLORCONSTS")) {
            const auto values = Attributes(rest);
            for (auto it = values.begin(); it != values.end(); ++it)
                colorNames_.insert(it.key(), Unquoted(it.value()));
        } else {
            // An unknown name makes Run treat the '<' as text and go on scanning from the
            // character after it.
            return false;
        }
        return true;
    }

    void Push(RichLabelItem::Kind kind)
    {
        RichLabelItem item;
        item.kind = kind;
        item.align = align_;
        item.offsetX = offsetX_;
        items_.push_back(item);
        EndWord();
    }

    void Div(const QHash<QString, QString>& values)
    {
        const QString align = Unquoted(values.value(QStringLiteral("ALIGN"))).toUpper();
        align_ = align == QLatin1String("CENTER") ? Qt::AlignHCenter
                 : align == QLatin1String("RIGHT") ? Qt::AlignRight
                                                   : Qt::AlignLeft;
        // A missing or non-numeric OFFSETX converts to 0, and a missing or unknown ALIGN gives
        // left alignment.
        offsetX_ = Unquoted(values.value(QStringLiteral("OFFSETX"))).toInt();
        Push(RichLabelItem::Kind::Div);
    }

    QColor Color(const QString& text, const QColor& fallback) const
    {
        // Named constants are looked up upper-cased first, so after <COLORCONSTS MAIN="#336699">,
        // COLOR=main resolves to "#336699". Any "cl" prefix is stripped only after that lookup.
        QString value = Unquoted(text);
        if (colorNames_.contains(value.toUpper()))
            value = colorNames_.value(value.toUpper());
        if (value.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
            value = value.mid(2);
        const QColor color = QColor::fromString(value);
        return color.isValid() ? color : fallback;
    }

    FontState Font(const FontState& from, const QHash<QString, QString>& values) const
    {
        RFont spec;
        spec.Name = values.contains(QStringLiteral("NAME")) ? Unquoted(values.value(QStringLiteral("NAME")))
                                                            : from.font.family();
        spec.Color = values.contains(QStringLiteral("COLOR")) ? Color(values.value(QStringLiteral("COLOR")), from.color)
                                                              : from.color;
        // A SIZE that is not a number gives 0; the check before setPointSize then keeps the
        // inherited size.
        spec.Size = values.contains(QStringLiteral("SIZE")) ? Unquoted(values.value(QStringLiteral("SIZE"))).toInt()
                                                            : from.font.pointSize();
        // A STYLE attribute replaces all four flags at once: any style it does not name is
        // switched off, not inherited.
        if (values.contains(QStringLiteral("STYLE"))) {
            const QString styles = Unquoted(values.value(QStringLiteral("STYLE"))).toLower();
            spec.Bold = styles.contains(QLatin1String("fsbold"));
            spec.Italic = styles.contains(QLatin1String("fsitalic"));
            spec.Underline = styles.contains(QLatin1String("fsunderline"));
            spec.StrikeOut = styles.contains(QLatin1String("fsstrikeout"));
        } else {
            spec.Bold = from.font.bold();
            spec.Italic = from.font.italic();
            spec.Underline = from.font.underline();
            spec.StrikeOut = from.font.strikeOut();
        }
        // The callback may rewrite any field of spec; only the values it leaves are applied below.
        if (onFont_)
            onFont_(spec);
        FontState state{from.font, spec.Color};
        if (!spec.Name.isEmpty())
            state.font.setFamily(spec.Name);
        if (spec.Size > 0)
            state.font.setPointSize(spec.Size);
        state.font.setBold(spec.Bold);
        state.font.setItalic(spec.Italic);
        state.font.setUnderline(spec.Underline);
        state.font.setStrikeOut(spec.StrikeOut);
        return state;
    }

    FontState base_;
    FontState current_;
    // A reference, not a copy: it stays valid only because the Parser lives inside the single
    // ParseRichText call.
    const std::function<void(RFont&)>& onFont_;
    QHash<QString, QString> colorNames_;
    std::vector<RichLabelItem> items_;
    bool inWord_ = false;
    Qt::Alignment align_ = Qt::AlignLeft;
    int offsetX_ = 0;
};

} // namespace

std::vector<RichLabelItem> ParseRichText(const QString& text, const QFont& baseFont, const QColor& baseColor,
                                    const std::function<void(RFont&)>& onFont)
{
    return Parser(baseFont, baseColor, onFont).Run(text);
}

QString RichLabelText(const QString& header, const QString& caption)
{
    const auto flat = [](QString text) {
        // "\r\n" is replaced first so that the pair gives one space, not two. Header and caption
        // are then joined with no separator, so "A\n" and " B" give "AB".
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        return text.trimmed();
    };
    return flat(header) + flat(caption);
}

// For a word ending in a non-listed letter, keep drops by one, giving {size-1, 1}. For a
// five-letter word ending in one listed letter, the loop leaves 4 and the step back leaves 3,
// giving {3, 2}. An empty word, a word made only of listed letters, or a single remaining letter
// gives nullopt.
std::optional<std::pair<int, int>> HyphenSplit(const QString& word)
{
    qsizetype keep = word.size();
    while (keep > 0 && kVowels.contains(word[keep - 1]))
        --keep;
    if (keep == 0)
        return std::nullopt;
    --keep;
    if (keep == 0)
        return std::nullopt;
    return std::pair{static_cast<int>(keep), static_cast<int>(word.size() - keep)};
}

} // namespace brevanto
