#pragma once

#include <QSet>

#include <optional>

namespace brevanto {

class TCDM;

// New bookmarks whose post went out without an answer ("sent, answer lost"): the server may hold
// them already, so they are not posted again until a download's bookmark news show whether it
// does. Nothing here commits. In a database without the table nothing is marked.
class UnansweredBookmarks final {
public:
    explicit UnansweredBookmarks(TCDM& cdm);

    void Mark(qint32 bookmarkId);
    void Clear(qint32 bookmarkId);
    [[nodiscard]] QSet<qint32> All();

private:
    [[nodiscard]] bool Available();

    TCDM& cdm_;
    std::optional<bool> available_;
};

} // namespace brevanto
