#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace brevanto::win1251 {

// Form encoding of Windows-1251 bytes, as the forum's scripts read it: a blank as "+", Latin
// letters, digits and the bytes 192..255 (the Cyrillic letters) as they are, every other byte
// as "%XX".
[[nodiscard]] QByteArray FormEncode(QByteArrayView bytes);

} // namespace brevanto::win1251
