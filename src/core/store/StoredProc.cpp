/*
 * Runs a named stored procedure through one query whose SQL text is rebuilt whenever the name is
 * set.
 */
#include "core/store/StoredProc.h"

namespace brevanto {

StoredProc::StoredProc(Connection& connection, const QString& name) : m_query(connection)
{
    SetStoredProcName(name);
}

void StoredProc::SetStoredProcName(const QString& name)
{
    m_name = name;
    m_query.SetSQL(QStringLiteral("EXECUTE PROCEDURE ") + name);
}

} // namespace brevanto
