#pragma once

#include <QList>
#include <optional>

namespace brevanto {

class TCDM;

// The numbers of server messages a download could not store, kept until each arrives or the
// server no longer has it. Nothing here commits. In a database without the table every read
// gives nothing and every change is dropped.
class MissedMessages final {
public:
    explicit MissedMessages(TCDM& cdm);

    void Remember(qint32 id);
    void Forget(qint32 id);
    // In ascending order.
    [[nodiscard]] QList<qint32> Ids();
    // Whether a number above `id` is waiting.
    [[nodiscard]] bool AnyAbove(qint32 id);

private:
    [[nodiscard]] bool Available();

    TCDM& cdm_;
    std::optional<bool> available_;
};

} // namespace brevanto
