#include "core/store/RefreshLock.h"

#include "core/store/DbError.h"

#include <array>

namespace brevanto {
namespace {

// A row that another transaction changed and has not ended, met without waiting: "lock conflict
// on no wait transaction", "deadlock", "update conflicts with concurrent update"; and a row missing
// that another transaction is inserting.
constexpr std::array<qint64, 4> kConflicts = {335544345, 335544336, 335544451, DbError::UniqueKeyViolation};

bool IsConflict(const DbError& error)
{
    for (const qint64 code : kConflicts) {
        if (error.HasCode(code))
            return true;
    }
    return false;
}

} // namespace

RefreshLock::RefreshLock() = default;

RefreshLock::~RefreshLock()
{
    Release();
}

bool RefreshLock::TryTake(const Connection& copy)
{
    Release();
    lock_.OpenBeside(copy);
    try {
        // Never committed: the write only locks the row (or, in a copy that lacks it, its key).
        lock_.ExecuteImmediate(
            QStringLiteral("update or insert into REFRESH_LOCK (ID) values (1) matching (ID)"));
    } catch (const DbError& error) {
        lock_.Abandon();
        if (IsConflict(error))
            return false;
        throw;
    }
    return true;
}

void RefreshLock::Release() noexcept
{
    lock_.Abandon();
}

QString RefreshLock::BusyMessage()
{
    return QStringLiteral("Базу данных клиента сейчас обновляет другая программа");
}

} // namespace brevanto
