#pragma once

#include <QString>
#include <QStringList>

namespace brevanto {

// The statement of the named query iqThemesMessages for a list of theme numbers ("1,5,9"): every
// message of those themes, newest theme first, each theme in tree order. The list is a line of
// its own, so that a page with the same themes keeps the prepared statement.
[[nodiscard]] QStringList ThemesMessagesText(const QString& themeList);

} // namespace brevanto
