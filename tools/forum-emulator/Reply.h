#pragma once

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

namespace brevanto::emulator {

// One HTTP reply before it goes on the wire.
struct Reply final {
    int status = 200;
    QByteArray contentType = "text/plain; charset=windows-1251";
    QByteArray body;
    std::optional<qint64> declaredLength; // Content-Length when it differs from the body
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    bool startsWithLength = false; // a LEN element goes in front once the body is final
};

} // namespace brevanto::emulator
