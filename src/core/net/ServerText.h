#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace brevanto {

// Replies and requests are Windows-1251 bytes; inside, text is QString. The encoding is
// single-byte, so byte and character positions of a reply agree.
[[nodiscard]] QString DecodeServerText(QByteArrayView bytes);
// Characters Windows-1251 cannot hold come out as the substitute byte 0x1A.
[[nodiscard]] QByteArray EncodeServerText(QStringView text);

// Undoes the server's escaping of "/", "<" and ">" in SUBJ, TEXT, DESCR and GROUP:
// "//" -> "/", then "/<" -> "<", then "/>" -> ">", each pass over the whole text.
[[nodiscard]] QString UnescapeServerText(QString text);

} // namespace brevanto
