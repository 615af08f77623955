/*
 * Turns the search dialog's fields into a condition and remembers the fields only when a condition
 * results.
 */
#include "core/board/SearchRequest.h"

namespace brevanto {
namespace {

// Blanks and control characters off both ends.
QString TrimLow(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every character at or below the space code counts as blank, so tabs and line breaks are
    // trimmed too.
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void AddSearchWord(SearchCondition& condition, const QString& word)
{
    condition.Words << word;
}

std::optional<SearchCondition> SearchConditionFor(const SearchDialogValues& values)
{
    const QString phrase = TrimLow(values.Phrase);
    if (phrase.isEmpty())
        return std::nullopt;
    SearchCondition condition;
    condition.CaseSensitive = values.CaseSensitive;
    // Splitting at each single space keeps empty words from doubled spaces: "a  b" gives "a", ""
    // and "b".
    for (const QString& word : phrase.split(QLatin1Char(' ')))
        AddSearchWord(condition, word);
    // The nick is tested trimmed but kept as typed.
    if (!TrimLow(values.Nick).isEmpty())
        condition.Nick = values.Nick;
    return condition;
}

std::optional<SearchCondition> BuildSearchCondition(SearchHost& dialog, SearchMemory& memory)
{
    const std::optional<SearchDialogValues> values = dialog.AskSearchCondition(memory.Last);
    if (!values)
        return std::nullopt;
    std::optional<SearchCondition> condition = SearchConditionFor(*values);
    // A cancelled dialog or a blank phrase leaves the remembered fields unchanged.
    if (condition)
        memory.Last = *values;
    return condition;
}

} // namespace brevanto
