/*
 * Builds the main window and hands its board widgets to a BoardView once the database check and
 * the settings load succeed. The constructor's order matters: actions come first because the
 * first-start notice is given the settings action, widgets next, and FormCreate last because the
 * board view needs them all. Show, tab, font and stop events are then passed to the board view,
 * and close to the session. When start-up fails, board_ stays null and the calls that reach it
 * check for that. The SettingsWindow overrides let the settings code read and set the geometry,
 * pane height, column widths, check box and labels.
 */
#include "gui/app/TfmMain.h"

#include "core/session/Session.h"
#include "core/session/StartUp.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/SettingsForm.h"
#include "core/store/CommonDataModule.h"
#include "core/store/CopyStatistics.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/BusyCursorScope.h"
#include "gui/app/BoardView.h"
#include "gui/app/FirstStartNotice.h"
#include "gui/app/TfmAbout.h"
#include "gui/app/TfmSettings.h"
#include "gui/board/TrayController.h"
#include "gui/bookmarks/BookmarkGroupTree.h"
#include "gui/bookmarks/BookmarkList.h"
#include "gui/report/TTarvicExceptionHandler.h"
#include "gui/shared/MarkupStyleSet.h"
#include "gui/shared/StatusPanels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanto {

// rvsMsg_ and yehMain_ read settings_, which the header declares, and so initialises, before them.
TfmMain::TfmMain(Session& session, QWidget* parent)
    : QMainWindow(parent)
    , session_(session)
    , settings_(session.Settings())
    , cdm_(session.Data())
    , ui_(session.Ui())
    , rvsMsg_(std::make_unique<MarkupStyleSet>(settings_.FontSize))
    , yehMain_(std::make_unique<TTarvicExceptionHandler>(ui_, session.Folders().Logs, &settings_))
    , activity_(&session.Activity())
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(DesignedCaption());
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    setMinimumSize(800, 580);
    yehMain_->ApplyMainWindowDesign();
    resize(1000, 720);
    CreateActions();
    CreateWidgets();
    // Activity caption changes replace the window title directly, overriding DesignedCaption.
    connect(activity_, &ActivityState::CaptionChanged, this, &QWidget::setWindowTitle);
    FormCreate();
}

TfmMain::~TfmMain() = default;

QString TfmMain::DesignedCaption()
{
    return QStringLiteral("Форум лунозерских автолюбителей.");
}

void TfmMain::CreateActions()
{
    aApplicationExit_ = new QAction(QStringLiteral("Выход"), this);
    aApplicationExit_->setObjectName(QStringLiteral("aApplicationExit"));
    aApplicationExit_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // Exit only closes the window; the close event then runs FormClose.
    connect(aApplicationExit_, &QAction::triggered, this, &QWidget::close);

    aApplicationSettings_ = new QAction(QStringLiteral("Настройки"), this);
    aApplicationSettings_->setObjectName(QStringLiteral("aApplicationSettings"));
    connect(aApplicationSettings_, &QAction::triggered, this, &TfmMain::aApplicationSettingsExecute);

    aApplicationAbout_ = new QAction(QStringLiteral("О программе"), this);
    aApplicationAbout_->setObjectName(QStringLiteral("aApplicationAbout"));
    aApplicationAbout_->setToolTip(QStringLiteral("О программе"));
    aApplicationAbout_->setStatusTip(QStringLiteral("О программе"));
    connect(aApplicationAbout_, &QAction::triggered, this, &TfmMain::aApplicationAboutExecute);

    aInvisibleMode_ = new QAction(QStringLiteral("Невидимый режим"), this);
    aInvisibleMode_->setObjectName(QStringLiteral("aInvisibleMode"));
    aInvisibleMode_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    // Added to the window with an application-wide context, so the shortcut works whichever window
    // of the program is active.
    aInvisibleMode_->setShortcutContext(Qt::ApplicationShortcut);
    addAction(aInvisibleMode_);
    connect(aInvisibleMode_, &QAction::triggered, this, &TfmMain::aInvisibleModeExecute);

    QMenu* application = menuBar()->addMenu(QStringLiteral("Программа"));
    application->addAction(aApplicationSettings_);
    application->addAction(aInvisibleMode_);
    application->addAction(aApplicationAbout_);
    application->addSeparator();
    application->addAction(aApplicationExit_);
}

void TfmMain::CreateWidgets()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    auto* topBar = new QHBoxLayout;
    auto* onBoardCaption = new QLabel(QStringLiteral("В форуме присутствуют:"), central);
    lblOnBoard_ = new QLabel(central);
    lblOnBoard_->setObjectName(QStringLiteral("lblOnBoard"));
    lblOnBoard_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblBirthDays_ = new QLabel(central);
    lblBirthDays_->setObjectName(QStringLiteral("lblBirthDays"));
    lblInvisible_ = new QLabel(QStringLiteral("Невидимый"), central);
    lblInvisible_->setObjectName(QStringLiteral("lblInvisible"));
    lblInvisible_->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    // Hidden until SetInvisibleLabelVisible shows it; laOnline_ below likewise waits for
    // SetOnlineLabelVisible.
    lblInvisible_->hide();
    laOnline_ = new QLabel(QStringLiteral("Online mode"), central);
    laOnline_->setObjectName(QStringLiteral("laOnline"));
    laOnline_->setStyleSheet(QStringLiteral("color: #006000; font-weight: bold;"));
    laOnline_->hide();
    cbAutoRefresh_ = new QCheckBox(QStringLiteral("Автообновление"), central);
    cbAutoRefresh_->setObjectName(QStringLiteral("cbAutoRefresh"));
    cbAutoRefresh_->setToolTip(QStringLiteral("Автообновление при сворачивании в трей"));
    topBar->addWidget(onBoardCaption);
    topBar->addWidget(lblOnBoard_, 1);
    topBar->addWidget(lblBirthDays_);
    topBar->addWidget(lblInvisible_);
    topBar->addWidget(laOnline_);
    topBar->addWidget(cbAutoRefresh_);
    layout->addLayout(topBar);

    pcBoard_ = new QTabWidget(central);
    pcBoard_->setObjectName(QStringLiteral("pcBoard"));
    tsBoard_ = new QWidget(pcBoard_);
    tsBoard_->setObjectName(QStringLiteral("tsBoard"));
    tsBookmarks_ = new QWidget(pcBoard_);
    tsBookmarks_->setObjectName(QStringLiteral("tsBookmarks"));
    pcBoard_->addTab(tsBoard_, QStringLiteral("Сообщения"));
    pcBoard_->addTab(tsBookmarks_, QStringLiteral("Закладки"));
    // Tells the board whether the messages tab is now current; board_ is null until FormCreate
    // builds it and stays null if start-up failed.
    connect(pcBoard_, &QTabWidget::currentChanged, this, [this](int index) {
        if (board_)
            board_->BoardTabChanged(pcBoard_->widget(index) == tsBoard_);
    });
    // The first-start notice sits above the tabs and is given the settings action, which is why
    // CreateActions runs first.
    layout->addWidget(new FirstStartNotice(cdm_, settings_, aApplicationSettings_, central));
    layout->addWidget(pcBoard_, 1);

    auto* boardLayout = new QVBoxLayout(tsBoard_);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    boardSplitter_ = new QSplitter(Qt::Vertical, tsBoard_);
    boardSplitter_->setChildrenCollapsible(false);
    tvBoard_ = new QTreeWidget(boardSplitter_);
    tvBoard_->setObjectName(QStringLiteral("tvBoard"));
    tvBoard_->setHeaderHidden(true);
    tvBoard_->setUniformRowHeights(true);

    pnlMessage_ = new QWidget(boardSplitter_);
    pnlMessage_->setObjectName(QStringLiteral("pnlMessage"));
    auto* messageLayout = new QVBoxLayout(pnlMessage_);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(2);
    laSubj_ = new QLabel(pnlMessage_);
    laSubj_->setObjectName(QStringLiteral("laSubj"));
    QFont subjectFont = laSubj_->font();
    subjectFont.setBold(true);
    laSubj_->setFont(subjectFont);
    laSubj_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    meMsgText_ = new QTextBrowser(pnlMessage_);
    meMsgText_->setObjectName(QStringLiteral("meMsgText"));
    // The browser does not follow links itself: clicking one does not replace the shown text.
    meMsgText_->setOpenLinks(false);
    messageLayout->addWidget(laSubj_);
    messageLayout->addWidget(meMsgText_, 1);
    boardSplitter_->addWidget(tvBoard_);
    boardSplitter_->addWidget(pnlMessage_);
    // Of any change in height the tree gets three parts and the message pane two.
    boardSplitter_->setStretchFactor(0, 3);
    boardSplitter_->setStretchFactor(1, 2);
    boardLayout->addWidget(boardSplitter_);

    CreateBookmarksTab();
    setCentralWidget(central);

    sbMain_ = new StatusPanels(this);
    // Permanent, so the hints of menus and toolbar buttons never hide the panels.
    statusBar()->addPermanentWidget(sbMain_, 1);
    statusBar()->setSizeGripEnabled(true);
}

void TfmMain::CreateBookmarksTab()
{
    auto* layout = new QHBoxLayout(tsBookmarks_);
    layout->setContentsMargins(0, 0, 0, 0);
    splBookmarks_ = new QSplitter(Qt::Horizontal, tsBookmarks_);
    splBookmarks_->setObjectName(QStringLiteral("splBookmarks"));
    tvBookmarkGroups_ = new BookmarkGroupTree(splBookmarks_);
    tvBookmarkGroups_->setObjectName(QStringLiteral("tvBookmarkGroups"));
    lvBookmarks_ = new BookmarkList(splBookmarks_);
    lvBookmarks_->setObjectName(QStringLiteral("lvBookmarks"));
    lvBookmarks_->setRootIsDecorated(false);
    lvBookmarks_->setFrameShape(QFrame::NoFrame);
    lvBookmarks_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvBookmarks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvBookmarks_->setHeaderLabels({QStringLiteral("Тип"), QStringLiteral("Заголовок"), QStringLiteral("Автор"),
                                   QStringLiteral("Комментарий"), QStringLiteral("Дата")});
    // Header sections do not react to clicks.
    lvBookmarks_->header()->setSectionsClickable(false);
    // Hot tracking: the row under the mouse shows at once.
    lvBookmarks_->setMouseTracking(true);
    // Designed widths for the five header columns; the loop count must match both this array and
    // the labels above.
    const int designedWidths[] = {75, 400, 100, 200, 642};
    for (int column = 0; column < 5; ++column)
        lvBookmarks_->setColumnWidth(column, designedWidths[column]);
    splBookmarks_->addWidget(tvBookmarkGroups_);
    splBookmarks_->addWidget(lvBookmarks_);
    // An initial split of 141 and 859 pixels; stretch factor 1 gives the list, not the group tree,
    // any extra width.
    splBookmarks_->setSizes({141, 859});
    splBookmarks_->setStretchFactor(1, 1);
    layout->addWidget(splBookmarks_);
}

void TfmMain::FormCreate()
{
    activity_->Set(Activity::Idle);
    // A database that fails the check ends FormCreate here: settings are not loaded,
    // startUpSucceeded_ stays false and board_ stays null, so FormClose later writes nothing.
    if (!CheckDatabaseVersion(cdm_, ui_))
        return;
    // Reads the settings file into settings_ and is given this window as its SettingsWindow,
    // before the board view is built.
    LoadSettings(settings_, *this, session_.Folders().SettingsFile);
    startUpSucceeded_ = true;
    // The board view receives the widgets it drives and a callback that brings the messages tab
    // up; the window is its parent.
    board_ = new BoardView(session_,
                           {.Window = this,
                            .WindowState = this,
                            .tvBoard = tvBoard_,
                            .laSubj = laSubj_,
                            .meMsgText = meMsgText_,
                            .Styles = rvsMsg_.get(),
                            .Status = sbMain_,
                            .OnBoard = lblOnBoard_,
                            .BirthDays = lblBirthDays_,
                            .BookmarkGroups = tvBookmarkGroups_,
                            .Bookmarks = lvBookmarks_,
                            .ShowBoardTab = [this] { ShowBoardTab(); }},
                           this);
}

void TfmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A pane height set while hidden is applied on show, once the splitter has its real height; it
    // is cleared first so MessagePaneHeight afterwards reads the pane itself.
    if (pendingMessagePaneHeight_ >= 0) {
        const int height = pendingMessagePaneHeight_;
        pendingMessagePaneHeight_ = -1;
        SetMessagePaneHeight(height);
    }
    // FormShow runs on the first show only; later shows do not rebuild the first page.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TfmMain::FormShow()
{
    pcBoard_->setCurrentWidget(tsBoard_);
    // The busy cursor goes however the first page's build ends.
    const BusyCursorScope building(&ui_);
    laSubj_->clear();
    if (board_)
        board_->FirstShown();
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // FormClose runs before the base class handles the event, which accepts it and lets the window
    // close.
    FormClose();
    QMainWindow::closeEvent(event);
}

void TfmMain::FormClose()
{
    // closed_ makes a second close do nothing, and a failed start-up never reaches the session's
    // Close.
    if (closed_ || !startUpSucceeded_)
        return;
    closed_ = true;
    // The composer open over the window (the tray's exit, SIGTERM) keeps what it holds while the
    // database is still open.
    ui_.EndOpenComposer();
    // A hidden window closing is not the last window closing: a stop ends the loop itself (once
    // this close has run to its end, even when writing the settings fails).
    if (stopRequested_)
        QCoreApplication::quit();
    // A settings file that cannot be written is reported like any other error; the program
    // still ends, since the database is closed already.
    session_.Close(*this);
}

void TfmMain::ShowBoardTab()
{
    pcBoard_->setCurrentWidget(tsBoard_);
}

void TfmMain::StopRequested()
{
    // Set first, so FormClose quits the loop when the close this causes reaches it.
    stopRequested_ = true;
    if (board_)
        board_->Tray().ExitFromTray();
    else
        close();
}

void TfmMain::aInvisibleModeExecute()
{
    // Toggles the flag, shows it in the top bar and writes the settings file at once.
    settings_.Invisible = !settings_.Invisible;
    SetInvisibleLabelVisible(settings_.Invisible);
    SaveSettings(settings_, *this, session_.Folders().SettingsFile);
}

void TfmMain::aApplicationSettingsExecute()
{
    // The dialog works on a SettingsForm copy, so settings_ stays untouched on Cancel.
    TfmSettings dialog(FormFrom(settings_), ui_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a change reported by ApplySettings makes the tray reread its refresh interval.
    if (session_.ApplySettings(dialog.Form(), *this).Changed && board_)
        board_->Tray().ApplyRefreshInterval();
}

void TfmMain::aApplicationAboutExecute()
{
    // Figures for the current login are read afresh each time the box opens.
    const CopyFigures figures = CopyStatistics(cdm_).Read(settings_.Login);
    TfmAbout about(AboutLinesFor(figures), this);
    about.exec();
}

bool TfmMain::AutoRefreshChecked() const { return cbAutoRefresh_->isChecked(); }

void TfmMain::SetAutoRefreshChecked(bool checked) { cbAutoRefresh_->setChecked(checked); }

bool TfmMain::ErrorHandlerActive() const { return yehMain_->Active(); }

void TfmMain::SetErrorHandlerActive(bool active) { yehMain_->SetActive(active); }

void TfmMain::SetOnlineLabelVisible(bool visible) { laOnline_->setVisible(visible); }

void TfmMain::SetInvisibleLabelVisible(bool visible) { lblInvisible_->setVisible(visible); }

bool TfmMain::IsShown() const { return isVisible(); }

QRect TfmMain::Bounds() const
{
    // While maximised or minimised the restored geometry is reported, so saving keeps the normal
    // size: a window restored to 1000 by 720 and then maximised still saves 1000 by 720.
    return isMaximized() || isMinimized() ? normalGeometry() : geometry();
}

void TfmMain::SetBounds(const QRect& bounds)
{
    // A window not yet shown that keeps the place it was made with has no place of the member's:
    // the window manager places it. Put at the screen's corner instead, its title bar would be
    // pushed off the screen.
    if (!isVisible() && !testAttribute(Qt::WA_Moved) && bounds.topLeft() == geometry().topLeft()) {
        resize(bounds.size());
        return;
    }
    setGeometry(bounds);
}

int TfmMain::MessagePaneHeight() const
{
    // Until the first show applies it, the stored value is returned, so settings saved before then
    // keep what was loaded.
    if (pendingMessagePaneHeight_ >= 0)
        return pendingMessagePaneHeight_;
    return pnlMessage_->height();
}

void TfmMain::SetMessagePaneHeight(int height)
{
    if (!isVisible()) {
        // The splitter knows its own height only once the window is laid out.
        pendingMessagePaneHeight_ = height;
        return;
    }
    // Example: a splitter 600 high with a 5-pixel handle gives a total of 595; if the tree's
    // minimum hint is 100, the pane may be at most 495, so a stored 700 becomes 495 and the sizes
    // become {100, 495}; a negative height becomes 0.
    const int total = boardSplitter_->height() - boardSplitter_->handleWidth();
    const int pane = std::clamp(height, 0, std::max(0, total - tvBoard_->minimumSizeHint().height()));
    boardSplitter_->setSizes({total - pane, pane});
}

int TfmMain::BookmarkColumnCount() const { return lvBookmarks_->columnCount(); }

int TfmMain::BookmarkColumnWidth(int column) const { return lvBookmarks_->columnWidth(column); }

void TfmMain::SetBookmarkColumnWidth(int column, int width) { lvBookmarks_->setColumnWidth(column, width); }

void TfmMain::ApplyFontSize(int pointSize)
{
    // The tree, the message style set and the subject label take the new point size; the board
    // view is told last, after all three have it.
    QFont treeFont = tvBoard_->font();
    treeFont.setPointSize(pointSize);
    tvBoard_->setFont(treeFont);
    rvsMsg_->SetFontSize(pointSize);
    QFont subjectFont = laSubj_->font();
    subjectFont.setPointSize(pointSize);
    laSubj_->setFont(subjectFont);
    if (board_)
        board_->FontSizeApplied();
}

} // namespace brevanto
