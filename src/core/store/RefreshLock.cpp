#include "core/store/RefreshLock.h"

#include "core/store/DbError.h"

#include <algorithm>
#include <array>

namespace brevanto {
namespace {

// A row that another transaction changed and has not ended, met without waiting: "lock conflict
// on no wait transaction", "deadlock", "update conflicts with concurrent update"; and a row missing
// that another transaction is inserting.
constexpr std::array<qint64, 4> kConflicts = {335544345, 335544336, 335544451, DbError::UniqueKeyViolation};
// No such table, or no right to write it.
constexpr std::array<qint64, 2> kUnusable = {335544580, 335544352};

template <std::size_t N>
bool HasAny(const DbError& error, const std::array<qint64, N>& codes)
{
    return std::any_of(codes.begin(), codes.end(), [&error](qint64 code) { return error.HasCode(code); });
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
        if (HasAny(error, kConflicts))
            return false;
        if (HasAny(error, kUnusable))
            return true;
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
