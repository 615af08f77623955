#pragma once

#include <QtGlobal>

namespace brevanto {

class Transaction;

// One unit of database work on the shared transaction. Commit() ends the unit; leaving the scope
// any other way (an exception, an early return) rolls back whatever the unit did since its last
// commit point. CommitPoint() makes a batch durable and goes on. The guard starts nothing: the
// transaction starts at the unit's first statement.
class UnitOfWork final {
public:
    explicit UnitOfWork(Transaction& transaction);
    ~UnitOfWork();
    Q_DISABLE_COPY_MOVE(UnitOfWork)

    void CommitPoint();
    void Commit();
    // Ends the unit without keeping its work since the last commit point.
    void Rollback();

private:
    Transaction& transaction_;
    bool done_ = false;
};

} // namespace brevanto
