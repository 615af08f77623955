#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace brevanto {

class TCDM;

// The one-off statement helpers. All of them run on cdm.iqQuery in cdm.itMain; none of them
// closes or rolls back anything on error: a DbError (or FormatError) reaches the caller before
// any commit, and the open transaction keeps its work. commit commits after success only.

// The first column of the first row; an invalid (null) QVariant when there is no row or the
// value is NULL. Never commits.
[[nodiscard]] QVariant QueryValue(TCDM& cdm, const QString& sql);
void ExecSql(TCDM& cdm, const QString& sql, bool commit);
void ExecFormat(TCDM& cdm, const QString& format, const QVariantList& args, bool commit);
// Value i goes to the i-th distinct parameter of the statement, whatever its name.
void ExecParams(TCDM& cdm, const QString& sql, const QVariantList& values, bool commit);
void ExecFormatParams(TCDM& cdm, const QString& format, const QVariantList& args, const QVariantList& values,
                      bool commit);

} // namespace brevanto
