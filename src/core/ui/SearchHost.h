#pragma once

#include <QString>
#include <optional>

namespace brevanto {

// The fields of the search dialog: what it opens with and what the member confirmed.
struct SearchDialogValues final {
    QString Phrase;
    QString Nick;
    bool CaseSensitive = false;
};

// The search's window: the conditions dialog.
class SearchHost {
public:
    virtual ~SearchHost() = default;

    // The search conditions dialog opened with initial; nullopt unless closed with OK.
    virtual std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) = 0;
};

} // namespace brevanto
