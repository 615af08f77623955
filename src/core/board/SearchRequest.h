#pragma once

#include "core/store/MessageSearch.h"
#include "core/ui/SearchHost.h"

#include <optional>

namespace brevanto {

// The last search's dialog fields, kept for the run of the program and never saved. Only a
// search that was started changes them.
struct SearchMemory final {
    SearchDialogValues Last;
};

// Adds one word to the condition; an empty word is kept (it matches every text or subject).
void AddSearchWord(SearchCondition& condition, const QString& word);

// The condition for what the member typed: the phrase cut into words at single spaces, the
// nick when it is not blank. nullopt when the phrase is blank.
[[nodiscard]] std::optional<SearchCondition> SearchConditionFor(const SearchDialogValues& values);

// Asks for the conditions, opening with the remembered ones; nullopt when cancelled or the
// phrase is blank. A condition returned has been remembered.
[[nodiscard]] std::optional<SearchCondition> BuildSearchCondition(SearchHost& dialog, SearchMemory& memory);

} // namespace brevanto
