/*
 * Tests how SearchConditionFor turns the search dialog's phrase, nick and case flag into a
 * condition, or into none when the phrase is blank.
 */
#include "core/board/SearchRequest.h"

#include <gtest/gtest.h>

using namespace brevanto;

TEST(SearchCondition, CutsThePhraseAtSingleSpacesAndKeepsTheNickAsTyped)
{
    // Only the phrase's outer blanks go. Inside, it is cut at each single space, so two spaces
    // leave an empty word between, and a tab stays inside its word. The nick is kept as typed
    // unless it is all blank.
    const struct {
        const char* name;
        QString phrase;
        QString nick;
        std::optional<QStringList> words;
        std::optional<QString> conditionNick;
    } cases[] = {
        {"one word", QStringLiteral("шины"), {}, QStringList{QStringLiteral("шины")}, std::nullopt},
        {"blanks around, two spaces between", QStringLiteral("  зимние  шины \t"), {},
         QStringList{QStringLiteral("зимние"), QString(), QStringLiteral("шины")}, std::nullopt},
        {"a tab inside stays in the word", QStringLiteral("a\tb c"), {},
         QStringList{QStringLiteral("a\tb"), QStringLiteral("c")}, std::nullopt},
        {"nick with blanks kept", QStringLiteral("x"), QStringLiteral(" Пётр "), QStringList{QStringLiteral("x")},
         QStringLiteral(" Пётр ")},
        {"blank nick ignored", QStringLiteral("x"), QStringLiteral("  "), QStringList{QStringLiteral("x")},
         std::nullopt},
        {"blank phrase", QStringLiteral(" \r\n "), QStringLiteral("Пётр"), std::nullopt, std::nullopt},
        {"empty phrase", QString(), {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SearchCondition> condition = SearchConditionFor({c.phrase, c.nick, true});
        // A condition exists exactly when words are expected, so a blank or empty phrase drops the
        // nick too.
        ASSERT_EQ(condition.has_value(), c.words.has_value());
        if (!condition)
            continue;
        EXPECT_EQ(condition->Words, *c.words);
        EXPECT_EQ(condition->Nick, c.conditionNick);
        EXPECT_TRUE(condition->CaseSensitive);
    }
}
