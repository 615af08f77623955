#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brevanto {

class TCDM;

// What a search looks for: a message is found when every word occurs in its text or every
// word occurs in its subject and, with a nick, its author equals the nick. Without case the
// words are compared as the database's CONTAINING compares; with case as its LIKE, "%" and
// "_" keeping their meaning. An empty word matches every message with a text or subject.
struct SearchCondition final {
    QStringList Words;
    bool CaseSensitive = false;
    std::optional<QString> Nick;  // compared exactly as typed, blanks included
};

// One message a search found.
struct FoundMessage final {
    int Id = 0;
    int ThemeId = 0;
};

// Runs the search over the local copy as one statement with every word bound; newest first.
// Reads every row before it returns.
[[nodiscard]] std::vector<FoundMessage> FindMessages(TCDM& cdm, const SearchCondition& condition);

} // namespace brevanto
