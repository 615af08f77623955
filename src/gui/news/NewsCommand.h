#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace brevanto {

class ActivityState;
class UiHost;
class UnitInet;
struct ClientSettings;

// The news command: fetches the forum's feed and shows it as a digest in its own window. Runs
// only while the window is idle; a transport failure has been reported by the transport and
// leaves the window empty.
class NewsCommand final : public QObject {
    Q_OBJECT
public:
    NewsCommand(UnitInet& inet, const ClientSettings& settings, ActivityState& activity, UiHost& ui,
                QWidget* window);

    void LoadNews();

    [[nodiscard]] QAction* aNetworkLoadNews() const { return aNetworkLoadNews_; }

private:
    UnitInet& inet_;
    const ClientSettings& settings_;
    ActivityState& activity_;
    UiHost& ui_;
    QWidget* window_;
    QAction* aNetworkLoadNews_ = nullptr;
};

} // namespace brevanto
