/*
 * Reads and writes the settings row with id 1 through the shared data module. The counters go
 * through QueryValue and ExecParams, and the version goes through the module's shared query
 * iqQuery. Each counter read uses coalesce, so a null counter is read as 0.
 */
#include "core/store/SettingsRow.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QScopeGuard>

namespace brevanto {

SettingsRow::SettingsRow(TCDM& cdm)
    : cdm_(cdm)
{
}

int SettingsRow::LastId()
{
    return QueryValue(cdm_, QStringLiteral("select coalesce(last_id, 0) as id from settings where id = 1")).toInt();
}

void SettingsRow::SetLastId(int id)
{
    ExecParams(cdm_, QStringLiteral("update settings set last_id = :ID where id = 1"), {id}, false);
}

int SettingsRow::LastChangedMsgId()
{
    return QueryValue(cdm_, QStringLiteral("select coalesce(last_changed_msg_id, 0) as id from settings where id = 1"))
        .toInt();
}

void SettingsRow::SetLastChangedMsgId(int changeId)
{
    ExecParams(cdm_, QStringLiteral("UPDATE SETTINGS SET LAST_CHANGED_MSG_ID=:ID"), {changeId}, false);
}

void SettingsRow::RaiseLastChangedMsgId(int changeId)
{
    // With the counter at 120 and changeId 100 no row is updated and it stays 120; a null counter
    // becomes 100.
    ExecParams(cdm_,
               QStringLiteral("UPDATE settings SET last_changed_msg_id=:ID "
                              "WHERE id = 1 AND (last_changed_msg_id IS NULL OR last_changed_msg_id < :ID)"),
               {changeId}, false);
}

int SettingsRow::LastChangedBookmarkId()
{
    return QueryValue(cdm_, QStringLiteral("SELECT coalesce(last_changed_bookmark_id, 0) FROM settings WHERE ID=1"))
        .toInt();
}

void SettingsRow::SetLastChangedBookmarkId(int changeId)
{
    ExecParams(cdm_, QStringLiteral("UPDATE settings SET last_changed_bookmark_id=:ID"), {changeId}, false);
}

std::optional<Version> SettingsRow::DbVersion()
{
    SqlQuery& query = cdm_.iqQuery;
    // iqQuery is shared, so it is closed before reuse; the guard closes it again even when Open or
    // Field throws.
    query.Close();
    query.SetSQL(QStringLiteral("select db_version_minor, db_version_major from settings where id = 1"));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    // No row with id 1 gives nullopt.
    if (query.Eof())
        return std::nullopt;
    // The statement selects the minor part first, so Field(1) is the major part and Field(0) the
    // minor, passed in that order.
    return Version{query.Field(1).toInt(), query.Field(0).toInt()};
}

} // namespace brevanto
