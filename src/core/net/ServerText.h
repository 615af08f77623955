#pragma once

#include <QByteArrayView>
#include <QString>

namespace brevanto {

// Replies are Windows-1251 bytes; inside, text is QString. The encoding is single-byte, so
// byte and character positions of a reply agree.
[[nodiscard]] QString DecodeServerText(QByteArrayView bytes);

// Undoes the server's escaping of "/", "<" and ">" in SUBJ, TEXT, DESCR and GROUP:
// "//" -> "/", then "/<" -> "<", then "/>" -> ">", each pass over the whole text.
[[nodiscard]] QString UnescapeServerText(QString text);

} // namespace brevanto
