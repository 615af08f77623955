#pragma once

#include "core/store/SqlQuery.h"

namespace brevanto {

// A stored procedure without parameters or results, run in the connection's transaction.
class StoredProc final {
public:
    StoredProc(Connection& connection, const QString& name);

    [[nodiscard]] const QString& StoredProcName() const { return m_name; }
    void SetStoredProcName(const QString& name);

    void Prepare() { m_query.Prepare(); }
    void Unprepare() { m_query.Unprepare(); }
    [[nodiscard]] bool Prepared() const { return m_query.Prepared(); }
    void ExecProc() { m_query.ExecSQL(); }

private:
    SqlQuery m_query;
    QString m_name;
};

} // namespace brevanto
