#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace brevanto {

// The searchable fields of one message as the search index keeps them; either may be null.
struct SearchFields final {
    std::optional<QString> Subj;
    std::optional<QString> Text;
};

// The fields compressed (zstd) as the code page's bytes, or as UTF-8 when a character lies
// outside it; unpacking gives back exactly what was packed.
[[nodiscard]] QByteArray PackSearchFields(const SearchFields& fields);
// Throws SqliteError when packed is not what PackSearchFields made.
[[nodiscard]] SearchFields UnpackSearchFields(QByteArrayView packed);
// What the trigram index is given for a message: subject and text case-folded (FoldCase), joined
// by a line break. Any run of a field, folded, is in it.
[[nodiscard]] QString IndexedText(const SearchFields& fields);

} // namespace brevanto
