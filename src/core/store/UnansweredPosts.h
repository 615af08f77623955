#pragma once

#include <QList>
#include <optional>

namespace brevanto {

class TCDM;

// Unsent messages whose post went out without an answer ("sent, answer lost"): the server may
// hold them already, so they are not posted again until a download shows whether it does.
// Nothing here commits. In a database without the table nothing is marked.
class UnansweredPosts final {
public:
    struct Entry final {
        qint32 MessageId = 0;
        qint32 SentAboveId = 0; // LAST_ID when the post went out
    };

    explicit UnansweredPosts(TCDM& cdm);

    void Mark(qint32 messageId, qint32 sentAboveId);
    void Clear(qint32 messageId);
    [[nodiscard]] std::optional<Entry> Find(qint32 messageId);
    [[nodiscard]] QList<Entry> All();
    // The lowest number marked; 0 when none is.
    [[nodiscard]] qint32 LowestId();

private:
    [[nodiscard]] bool Available();

    TCDM& cdm_;
    std::optional<bool> available_;
};

} // namespace brevanto
