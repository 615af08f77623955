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

// The main window. A shell: it lays out the widgets and hands commands to the core. The board's
// tree and message pane are handed to the board once, when it is made; afterwards the window
// speaks in intents (BoardTabChanged) and render calls.
class TfmMain final : public QMainWindow, public SettingsWindow {
    Q_OBJECT
public:
    // Creating the window checks the database's version and loads the settings file.
    explicit TfmMain(Session& session, QWidget* parent = nullptr);
    ~TfmMain() override;

    // False when the database cannot be used: the program must end without saving anything.
    [[nodiscard]] bool StartUpSucceeded() const { return startUpSucceeded_; }

    [[nodiscard]] Session& AppSession() const { return session_; }
    [[nodiscard]] ClientSettings& Settings() const { return settings_; }
    [[nodiscard]] TCDM& Cdm() const { return cdm_; }
    [[nodiscard]] UiHost& Ui() const { return ui_; }
    // The viewer's text styles.
    [[nodiscard]] MarkupStyleSet& rvsMsg() const { return *rvsMsg_; }
    [[nodiscard]] BookmarkGroupTree* tvBookmarkGroups() const { return tvBookmarkGroups_; }
    [[nodiscard]] BookmarkList* lvBookmarks() const { return lvBookmarks_; }
    [[nodiscard]] bool ErrorHandlerActive() const;
    // The error handler with its report, active while the settings file says so.
    [[nodiscard]] TTarvicExceptionHandler& yehMain() const { return *yehMain_; }
    // The board: page, tree, pane, navigation, tray and refresh commands (null when start-up failed).
    [[nodiscard]] BoardView* Board() const { return board_; }

    [[nodiscard]] ActivityState& WindowActivity() const { return *activity_; }
    // The status panels the board and the synchronisation write to.
    [[nodiscard]] StatusPanels* sbMain() const { return sbMain_; }
    // The members present and today's birthdays, as the last refresh reported them.
    void ShowOnBoard(const QString& names);
    void ShowBirthDays(const QString& text);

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

signals:
    // The first showing has built the board's first page (connected by the board).
    void FormShown();
    void FontSizeApplied(int pointSize);
    // The member switched between the messages tab and the bookmarks tab.
    void BoardTabChanged(bool boardTabActive);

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
