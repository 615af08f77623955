#pragma once

#include "core/errors/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace brevanto {

// Text that cannot cross a boundary in Windows-1251 (the store, the forum server): it is refused
// before anything is sent, never sent with a substitute.
class EncodingError final : public Error {
public:
    explicit EncodingError(const QString& message);
};

// The member's message for text holding characters the code page cannot hold: it names them.
// Never for a secret: its characters would be named.
[[nodiscard]] QString UnencodableMessage(QStringView text);

namespace win1251 {

// Encode, or EncodingError with UnencodableMessage.
[[nodiscard]] QByteArray EncodeOrThrow(QStringView text);

} // namespace win1251
} // namespace brevanto
