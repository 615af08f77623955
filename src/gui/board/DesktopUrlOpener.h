#pragma once

#include "core/board/UrlOpener.h"

namespace brevanto {

// The desktop's own browser, through the platform's handler for web addresses: the address is
// handed over as one argument, never through a shell, and the browser is not waited for.
class DesktopUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool OpenUrl(const QUrl& address) override;
};

} // namespace brevanto
