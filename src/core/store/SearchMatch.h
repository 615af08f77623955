#pragma once

#include <QString>
#include <QStringView>

namespace brevanto {

// The database's two text tests, for texts of the Windows-1251 code page, to check candidates
// exactly: CONTAINING ignores case as the code page's case pairs define it (Cyrillic, "ё" and
// "Ё" included); LIKE compares with case, "%" standing for any run of characters and "_" for
// any one character, with no escape character.

// The text with every letter in its upper-case form, as CONTAINING compares.
[[nodiscard]] QString FoldCase(QStringView text);
// Whether folded (a FoldCase result) holds word, ignoring case; an empty word is in every text.
[[nodiscard]] bool ContainsFolded(QStringView folded, QStringView word);
// Whether text LIKE '%' || word || '%'.
[[nodiscard]] bool LikeAnywhere(QStringView text, QStringView word);

} // namespace brevanto
