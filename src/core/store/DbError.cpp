/*
 * Builds a DbError from its ordered error codes and message text.
 */
#include "core/store/DbError.h"

namespace brevanto {

DbError::DbError(QVector<qint64> codes, const QString& message)
    : Error(message), m_codes(std::move(codes))
{
}

} // namespace brevanto
