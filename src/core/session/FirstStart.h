#pragma once

#include <QString>

namespace brevanto {

class TCDM;
struct ClientSettings;

// What a first start tells the member in the window: while the copy holds no message and no login
// is set, nothing can be fetched, and an empty board alone does not say why.
class FirstStart final {
public:
    // Whether the window shows the notice now. Reads only.
    [[nodiscard]] static bool NoticeApplies(TCDM& cdm, const ClientSettings& settings);
    [[nodiscard]] static QString NoticeText();
    [[nodiscard]] static QString SettingsButtonText();

    FirstStart() = delete;
};

} // namespace brevanto
