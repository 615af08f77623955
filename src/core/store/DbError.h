#pragma once

#include <QString>
#include "core/errors/Error.h"

#include <QVector>

namespace brevanto {

// A database failure. Code() is the first ISC error code of Firebird's status vector
// (335544349 for a duplicate value in a unique index); Codes() holds every code in order.
class DbError final : public Error {
public:
    DbError(QVector<qint64> codes, const QString& message);

    [[nodiscard]] qint64 Code() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    [[nodiscard]] const QVector<qint64>& Codes() const { return m_codes; }
    [[nodiscard]] bool HasCode(qint64 code) const { return m_codes.contains(code); }

    static constexpr qint64 DuplicateValue = 335544349;      // unique index
    static constexpr qint64 UniqueKeyViolation = 335544665;  // primary or unique constraint

private:
    QVector<qint64> m_codes;
};

} // namespace brevanto
