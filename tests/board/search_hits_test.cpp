/*
 * Tests SearchHitsIn, which finds the ranges of the search words in a stored text. It also tests
 * ShownRanges, which moves those ranges onto the items RenderMarkup produces for the message pane.
 * Bracketed wraps each range in brackets and ShownText flattens a rendered document, so each case
 * compares one marked string.
 */
#include "core/board/SearchHits.h"

#include "core/board/MarkupReader.h"
#include "core/board/RichDocument.h"

#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// Builds a condition without a nick from the UTF-8 literals a Case holds.
SearchCondition Condition(std::initializer_list<const char*> words, bool caseSensitive)
{
    SearchCondition condition;
    for (const char* word : words)
        condition.Words << QString::fromUtf8(word);
    condition.CaseSensitive = caseSensitive;
    return condition;
}

// The text with every range in brackets.
std::string Bracketed(const QString& text, const std::vector<TextRange>& ranges)
{
    // Copies the text between ranges unchanged. It expects ranges sorted and apart, since at only
    // moves forward: range (0, 2) in "abcd" gives "[ab]cd".
    QString out;
    qsizetype at = 0;
    for (const TextRange& range : ranges) {
        out += text.mid(at, range.Start - at) + u'[' + text.mid(range.Start, range.Length) + u']';
        at = range.End();
    }
    return (out + text.mid(at)).toStdString();
}

// The pane's text for the content: "|" where a paragraph or a line begins, "#" for a picture.
QString ShownText(const RichDocument& content)
{
    QString shown;
    bool first = true;
    for (const RichItem& item : content.Items()) {
        // A paragraph start adds "|" except before the first item, and a line start inside a
        // paragraph adds one too. So "а\nшины\n\n\nшины" shows as "а|шины||шины", and other item
        // kinds add nothing.
        if ((item.startsParagraph && !first) || (!item.startsParagraph && item.startsLine))
            shown += u'|';
        first = false;
        if (item.kind == RichItemKind::Text)
            shown += item.text;
        else if (item.kind == RichItemKind::Picture)
            shown += u'#';
    }
    return shown;
}

struct Case {
    const char* name;
    const char* text;
    std::initializer_list<const char*> words;
    bool caseSensitive;
    const char* marked;
};

} // namespace

TEST(SearchHits, MarksEveryPlaceOfEveryWordOnlyInAFieldHoldingThemAll)
{
    // Without case, letters of both scripts fold, ё pairs only with Ё, and % and _ are plain
    // characters. With case, _ takes one character, % takes the fewest, and a word of % alone
    // marks nothing. A field is marked only when it holds every word, and an empty word counts as
    // held. Overlapping places merge into one range, while touching places stay apart.
    const Case cases[] = {
        {"Cyrillic without case", "Шины, ШИНЫ и шины", {"шИНЫ"}, false, "[Шины], [ШИНЫ] и [шины]"},
        {"ё pairs with Ё, not with е", "Ёлка, ёлка, елка", {"ёлка"}, false, "[Ёлка], [ёлка], елка"},
        {"Latin without case", "Tyres TYRES", {"tyres"}, false, "[Tyres] [TYRES]"},
        {"several words in any order", "зимние шины и летние шины", {"шины", "летние"}, false,
         "зимние [шины] и [летние] [шины]"},
        {"a word missing marks nothing", "зимние шины", {"шины", "диски"}, false, "зимние шины"},
        {"an empty word marks nothing and is everywhere", "зимние шины", {"зимние", "", "шины"}, false,
         "[зимние] [шины]"},
        {"a word inside a longer one", "шиномонтаж", {"шин"}, false, "[шин]омонтаж"},
        {"overlapping places of one word make one range", "ааааб", {"аа"}, false, "[аааа]б"},
        {"overlapping words make one range", "шиномонтаж", {"шино", "номон"}, false, "[шиномон]таж"},
        {"touching places stay apart", "шиныШИНЫ", {"шины"}, false, "[шины][ШИНЫ]"},
        {"with case only the same letters", "Шины шины", {"шины"}, true, "Шины [шины]"},
        {"with case a missing form marks nothing", "Шины", {"шины"}, true, "Шины"},
        {"with case _ takes one character", "кот кит кт", {"к_т"}, true, "[кот] [кит] кт"},
        {"with case % takes the fewest", "зима и лето, зима", {"зима%лето"}, true, "[зима и лето], зима"},
        {"with case % at the ends takes none", "летние шины", {"%шины%"}, true, "летние [шины]"},
        {"with case a word of % alone marks nothing", "летние шины", {"%", "шины"}, true, "летние [шины]"},
        {"without case % and _ are characters", "50% скидка, 50 скидка", {"50%"}, false, "[50%] скидка, 50 скидка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(Bracketed(text, SearchHitsIn(text, Condition(c.words, c.caseSensitive))), c.marked);
    }
}

TEST(SearchHits, MovesTheStoredTextsRangesToWhereThePaneShowsThem)
{
    // Tags never reach the pane. A hit spanning a tag maps onto the shown text without it, and a
    // word that is only a tag maps to nothing. A word cut by a tag in the stored text is not found
    // at all. A "<B>" the renderer shows as text stays marked, and with case "<b>ш" matches only
    // the lower-case tag.
    const Case cases[] = {
        {"a word in bold", "мои <B>шины</B> новые", {"шины"}, false, "мои [шины] новые"},
        {"a lower-case tag is read as the pane reads it", "мои <b>шины</b> новые", {"шины"}, false,
         "мои [шины] новые"},
        {"a word cut by a tag is not in the text", "ши<B>ны</B>", {"шины"}, false, "шины"},
        {"a word holding a tag shows without it", "ши<B>ны</B>", {"ши<b>ны"}, false, "[шины]"},
        {"a word that is only a tag shows nothing", "<B>шины</B>", {"<b>", "шины"}, false, "[шины]"},
        {"a tag shown as text is marked", "<B>a<B>шины</B>", {"<b>шины"}, false, "a[<B>шины]"},
        {"paragraphs after CR LF pairs", "первая\r\n\r\nвторая шины\r\nтретья шины", {"шины"}, false,
         "первая||вторая [шины]|третья [шины]"},
        {"single line breaks", "а\nшины\n\n\nшины", {"шины"}, false, "а|[шины]||[шины]"},
        {"in a link and after it", "см. http://forum/шины и шины", {"шины"}, false,
         "см. http://forum/[шины] и [шины]"},
        {"a quote line", "> старые шины\r\nновые", {"шины"}, false, "> старые [шины]|новые"},
        {"a range over a line break holds it", "а\nб", {"а_б"}, true, "[а|б]"},
        {"with case a lower-case tag", "<b>шины</b> шины", {"<b>ш"}, true, "[ш]ины шины"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString markup = QString::fromUtf8(c.text);
        RichDocument content;
        std::vector<qsizetype> sources;
        // sources gets one entry per rendered item, which ShownRanges uses to map markup positions
        // to shown ones, hence the size check.
        RenderMarkup(markup, content, MarkupRenderOptions(), &sources);
        ASSERT_EQ(sources.size(), content.Items().size());
        const std::vector<TextRange> shown =
            ShownRanges(SearchHitsIn(markup, Condition(c.words, c.caseSensitive)), content, sources);
        EXPECT_EQ(Bracketed(ShownText(content), shown), c.marked);
    }
}
