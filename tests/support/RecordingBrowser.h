#pragma once

#include "core/board/UrlOpener.h"

#include <QString>
#include <vector>

namespace brevanto::test {

// The browser of the tests: records every address it is given and answers as told (a desktop
// with a browser by default).
class RecordingBrowser final : public UrlOpener {
public:
    [[nodiscard]] bool OpenUrl(const QUrl& address) override;

    void SetAvailable(bool available) { available_ = available; }
    // The addresses given, as full encoded text, in order.
    [[nodiscard]] const std::vector<QString>& Opened() const { return opened_; }
    void Clear() { opened_.clear(); }

private:
    std::vector<QString> opened_;
    bool available_ = true;
};

} // namespace brevanto::test
