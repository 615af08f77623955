#pragma once

#include "core/errors/Error.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace brevanto {

class Transaction;

// One unit of database work on the shared transaction. Commit() ends the unit; leaving the scope
// any other way (an exception, an early return) rolls back whatever the unit did since its last
// commit point. CommitPoint() makes a batch durable and goes on. The guard starts nothing: the
// transaction starts at the unit's first statement.
//
// A unit built with Unfinished::LeavePending rolls back only when told to: leaving it any other
// way leaves its work in the transaction for whoever commits next. That is for units whose errors
// must not take work of others with them (the transaction is shared) or whose work, once the
// server has it, must never be undone.
class UnitOfWork final {
public:
    enum class Unfinished { RollBack, LeavePending };

    explicit UnitOfWork(Transaction& transaction, Unfinished unfinished = Unfinished::RollBack);
    ~UnitOfWork();
    Q_DISABLE_COPY_MOVE(UnitOfWork)

    void CommitPoint();
    void Commit();
    // Ends the unit without keeping its work since the last commit point.
    void Rollback();

private:
    Transaction& transaction_;
    Unfinished unfinished_;
    bool done_ = false;
};

// Runs the work as one unit and commits it. A failure of the work or of the commit is rolled back
// and comes back as its message; nothing comes back when everything was stored.
template <class Work>
[[nodiscard]] std::optional<QString> CommitUnit(Transaction& transaction, Work work)
{
    try {
        UnitOfWork unit(transaction);
        work();
        unit.Commit();
        return std::nullopt;
    } catch (const Error& error) {
        return error.Message();
    }
}

} // namespace brevanto
