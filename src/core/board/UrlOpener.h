#pragma once

#include <QUrl>

namespace brevanto {

// The system's web browser as the board hands it an address: started, never waited for. The window
// gives the desktop's own; tests record what would have been opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Only ever an http or https address. False when no browser took it.
    [[nodiscard]] virtual bool OpenUrl(const QUrl& address) = 0;
};

} // namespace brevanto
