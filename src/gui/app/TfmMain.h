#pragma once

#include "core/settings/SettingsWindow.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QWidget;

namespace brevanto {

class ActivityState;
class BoardView;
class BookmarkGroupTree;
class BookmarkList;
class MarkupStyleSet;
class Session;
class StatusPanels;
class TTarvicExceptionHandler;
class TCDM;
class UiHost;
struct ClientSettings;

// The main window. A shell: it lays out the widgets and hands the board's to the board view once,
// when it is made; afterwards it tells the view what happened to the window (shown, the tab
// switched, the font changed).
class TfmMain final : public QMainWindow, public SettingsWindow {
    Q_OBJECT
public:
    // Creating the window checks the database's version and loads the settings file.
    explicit TfmMain(Session& session, QWidget* parent = nullptr);
    ~TfmMain() override;

    // False when the database cannot be used: the program must end without saving anything.
    [[nodiscard]] bool StartUpSucceeded() const { return startUpSucceeded_; }

    [[nodiscard]] bool ErrorHandlerActive() const;
    // The error handler with its report, active while the settings file says so.
    [[nodiscard]] TTarvicExceptionHandler& yehMain() const { return *yehMain_; }
    // The board's widgets (null when start-up failed).
    [[nodiscard]] BoardView* Board() const { return board_; }
    // The status panels the board and the synchronisation write to.
    [[nodiscard]] StatusPanels* sbMain() const { return sbMain_; }

    // The designed caption, kept until an activity that changes it ends.
    static QString DesignedCaption();

    // Brings the messages tab up, as the member picking it does.
    void ShowBoardTab();

    // A stop asked from outside (a signal from the session manager or a terminal): ends the
    // program as the tray menu's exit does, after a refresh that is running.
    void StopRequested();

    // SettingsWindow
    [[nodiscard]] bool AutoRefreshChecked() const override;
    void SetAutoRefreshChecked(bool checked) override;
    void SetErrorHandlerActive(bool active) override;
    void SetOnlineLabelVisible(bool visible) override;
    void SetInvisibleLabelVisible(bool visible) override;
    [[nodiscard]] bool IsShown() const override;
    [[nodiscard]] QRect Bounds() const override;
    void SetBounds(const QRect& bounds) override;
    [[nodiscard]] int MessagePaneHeight() const override;
    void SetMessagePaneHeight(int height) override;
    [[nodiscard]] int BookmarkColumnCount() const override;
    [[nodiscard]] int BookmarkColumnWidth(int column) const override;
    void SetBookmarkColumnWidth(int column, int width) override;
    void ApplyFontSize(int pointSize) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateWidgets();
    void CreateBookmarksTab();
    void FormCreate();
    void FormShow();
    void FormClose();
    void aInvisibleModeExecute();
    // OK writes the edited settings to the file and applies them; an unchanged dialog writes nothing.
    void aApplicationSettingsExecute();
    void aApplicationAboutExecute();

    Session& session_;
    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    std::unique_ptr<MarkupStyleSet> rvsMsg_;
    std::unique_ptr<TTarvicExceptionHandler> yehMain_;
    bool startUpSucceeded_ = false;
    bool shownOnce_ = false;
    bool closed_ = false;
    bool stopRequested_ = false;
    int pendingMessagePaneHeight_ = -1;

    ActivityState* activity_ = nullptr;
    BoardView* board_ = nullptr;
    QAction* aApplicationExit_ = nullptr;
    QAction* aApplicationSettings_ = nullptr;
    QAction* aInvisibleMode_ = nullptr;
    QAction* aApplicationAbout_ = nullptr;
    QTabWidget* pcBoard_ = nullptr;
    QWidget* tsBoard_ = nullptr;
    QWidget* tsBookmarks_ = nullptr;
    QSplitter* boardSplitter_ = nullptr;
    QTreeWidget* tvBoard_ = nullptr;
    QWidget* pnlMessage_ = nullptr;
    QLabel* laSubj_ = nullptr;
    QTextBrowser* meMsgText_ = nullptr;
    QCheckBox* cbAutoRefresh_ = nullptr;
    QLabel* lblInvisible_ = nullptr;
    QLabel* laOnline_ = nullptr;
    QLabel* lblOnBoard_ = nullptr;
    QLabel* lblBirthDays_ = nullptr;
    StatusPanels* sbMain_ = nullptr;
    BookmarkGroupTree* tvBookmarkGroups_ = nullptr;
    QSplitter* splBookmarks_ = nullptr;
    BookmarkList* lvBookmarks_ = nullptr;
};

} // namespace brevanto
