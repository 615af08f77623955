#pragma once

#include "core/board/TreeNodeRecord.h"

#include <QSet>

namespace brevanto {

// How a message line of the tree is drawn: text colour and font style on white.
struct LineLook final {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    friend bool operator==(const LineLook&, const LineLook&) = default;
};

struct LineLookContext final {
    int LastMsg = -1;                   // the newest message of the last download
    bool SearchResults = false;         // search hits are highlighted
    const QSet<int>* FoundMessageIds = nullptr;
    QDateTime Now;
};

[[nodiscard]] LineLook LineLookFor(const RTreeNodeRecord& record, const LineLookContext& context);

} // namespace brevanto
