#include "core/store/UnitOfWork.h"

#include "core/store/Connection.h"
#include "core/store/DbError.h"

namespace brevanto {

UnitOfWork::UnitOfWork(Transaction& transaction, Unfinished unfinished)
    : transaction_(transaction)
    , unfinished_(unfinished)
{
}

UnitOfWork::~UnitOfWork()
{
    if (done_ || unfinished_ == Unfinished::LeavePending)
        return;
    try {
        transaction_.Rollback();
    } catch (const DbError&) {
        // A rollback that fails leaves nothing more to undo: the attachment has lost the transaction.
    }
}

void UnitOfWork::CommitPoint()
{
    transaction_.Commit();
}

void UnitOfWork::Commit()
{
    transaction_.Commit();
    done_ = true;
}

void UnitOfWork::Rollback()
{
    done_ = true;
    transaction_.Rollback();
}

} // namespace brevanto
