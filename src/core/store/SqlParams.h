#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace brevanto {

// A statement with its named parameters (":ID") replaced by Firebird's "?" markers.
struct ParsedStatement {
    QString sql;
    QStringList names;   // distinct parameter names, upper-cased, in order of first appearance
    QVector<int> markers;  // for every "?" in sql, the index of its name in names
};

// Finds ":NAME" outside string literals, quoted identifiers and comments.
[[nodiscard]] ParsedStatement ParseNamedParams(const QString& text);

} // namespace brevanto
