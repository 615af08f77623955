#pragma once

#include "core/app/Versions.h"

#include <optional>

namespace brevanto {

class TCDM;

// The one SETTINGS row: the synchronisation counters and the schema version. Reads give 0 for a
// null counter. Nothing here commits; every statement runs in the shared transaction.
class SettingsRow final {
public:
    explicit SettingsRow(TCDM& cdm);

    // The highest server number merged so far; 0 before the first download.
    [[nodiscard]] int LastId();
    void SetLastId(int id);

    // The server's message change counter this copy has caught up with.
    [[nodiscard]] int LastChangedMsgId();
    void SetLastChangedMsgId(int changeId);
    // Raises the counter to changeId; it never goes down, and a null one counts as none.
    void RaiseLastChangedMsgId(int changeId);

    // The server's bookmark change counter this copy has caught up with.
    [[nodiscard]] int LastChangedBookmarkId();
    void SetLastChangedBookmarkId(int changeId);

    // The schema version the file holds, a null part as 0; nullopt when the row is missing.
    // Throws DbError for a file without the table.
    [[nodiscard]] std::optional<Version> DbVersion();

private:
    TCDM& cdm_;
};

} // namespace brevanto
