#include "store/DbError.h"

namespace brevanto {

DbError::DbError(QVector<qint64> codes, const QString& message)
    : std::runtime_error(message.toStdString()), m_codes(std::move(codes)), m_message(message)
{
}

} // namespace brevanto
