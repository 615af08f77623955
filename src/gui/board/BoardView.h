#pragma once

#include <QObject>
#include <memory>

class QLineEdit;
class QToolBar;

namespace brevanto {

class BoardActions;
class BoardNavigator;
class BoardPage;
class BoardStore;
class MessagePane;
class RefreshCommands;
class TCDM;
class TfmMain;
class ThemeStateCommands;
class TrayController;
class UiHost;
class UnreadCounter;
struct ClientSettings;

// The board of the main window put together: commands, toolbars, tree, pane, navigation,
// theme marks, tray and refresh commands. TfmMain owns one.
class BoardView final : public QObject {
    Q_OBJECT
public:
    BoardView(TfmMain& window, TCDM& cdm, ClientSettings& settings, UiHost& ui);
    ~BoardView() override;

    // The first showing of the window: page 1.
    void ShowFirstPage();
    // Point size of the tree, the header and the viewer, from the settings.
    void ApplyFontSize(int pointSize);

    [[nodiscard]] BoardStore& Store() { return *store_; }
    [[nodiscard]] BoardActions& Actions() { return *actions_; }
    [[nodiscard]] UnreadCounter& Counter() { return *counter_; }
    [[nodiscard]] MessagePane& Pane() { return *pane_; }
    [[nodiscard]] BoardPage& Page() { return *page_; }
    [[nodiscard]] BoardNavigator& Navigator() { return *navigator_; }
    [[nodiscard]] ThemeStateCommands& ThemeState() { return *themeState_; }
    [[nodiscard]] TrayController& Tray() { return *tray_; }
    [[nodiscard]] RefreshCommands& Refresh() { return *refresh_; }
    [[nodiscard]] QLineEdit* lePageNumber() const { return lePageNumber_; }
    [[nodiscard]] QToolBar* tbNavigation() const { return tbNavigation_; }

private:
    void CreateToolbars(TfmMain& window);
    void CreateMenus(TfmMain& window);

    std::unique_ptr<BoardStore> store_;
    BoardActions* actions_ = nullptr;
    QToolBar* tbNavigation_ = nullptr;
    QToolBar* tbNetwork_ = nullptr;
    QLineEdit* lePageNumber_ = nullptr;
    UnreadCounter* counter_ = nullptr;
    MessagePane* pane_ = nullptr;
    BoardPage* page_ = nullptr;
    BoardNavigator* navigator_ = nullptr;
    ThemeStateCommands* themeState_ = nullptr;
    TrayController* tray_ = nullptr;
    RefreshCommands* refresh_ = nullptr;
};

} // namespace brevanto
