/*
 * Looks a table up in the database's relation catalogue; the name is compared literally, so
 * callers pass it in upper case.
 */
#include "core/store/SyncTables.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

namespace brevanto {

bool HasTable(TCDM& cdm, const char* name)
{
    return QueryValue(cdm, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = '%1'")
                               .arg(QString::fromLatin1(name)))
               .toInt()
        > 0;
}

} // namespace brevanto
