#pragma once

#include <QtGlobal>

#include <optional>

namespace brevanto {

class TCDM;

// The tables the database keeps for the board by triggers on MESSAGES: the theme roots in page
// order (BOARD_ROOTS), the messages left out of the unread count (BOARD_HIDDEN) and the counts
// of unread, unsent and all messages (BOARD_COUNTS), so that a page and the counts never scan
// the copy. A database made before them gets them when it is opened (SchemaUpgrade): filled
// from MESSAGES and their triggers switched on in one transaction, so that they are either in
// step or not used. A database that cannot take them (no rights, read-only) is left as it is;
// the board then asks MESSAGES itself.
class BoardCounts final {
public:
    explicit BoardCounts(TCDM& cdm);

    // Whether the tables are there and kept in step (both triggers on).
    [[nodiscard]] bool Kept();
    // The number of messages, when the tables are kept.
    [[nodiscard]] std::optional<qint64> Messages();

private:
    TCDM& cdm_;
};

} // namespace brevanto
