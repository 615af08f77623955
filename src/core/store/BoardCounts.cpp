/*
 * Checks, through the TCDM it holds, whether both board triggers are active and, only then, sums
 * BOARD_COUNTS.
 */
#include "core/store/BoardCounts.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

namespace brevanto {

BoardCounts::BoardCounts(TCDM& cdm)
    : cdm_(cdm)
{
}

bool BoardCounts::Kept()
{
    // A NULL inactive flag counts as active, and a missing trigger keeps the count below 2.
    return QueryValue(cdm_, QStringLiteral("select count(*) from rdb$triggers where rdb$trigger_name in "
                                           "('BOARD_ROOTS_AIUD', 'BOARD_UNREAD_AIUD') "
                                           "and coalesce(rdb$trigger_inactive, 0) = 0"))
               .toInt()
        == 2;
}

std::optional<qint64> BoardCounts::Messages()
{
    if (!Kept())
        return std::nullopt;
    // coalesce makes an empty table sum to 0 rather than NULL.
    return QueryValue(cdm_, QStringLiteral("select coalesce(sum(messages), 0) from board_counts")).toLongLong();
}

} // namespace brevanto
