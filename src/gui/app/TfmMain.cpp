#include "app/TfmMain.h"

#include "app/Activity.h"
#include "app/StatusPanels.h"

#include <QAction>
#include <QCheckBox>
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

namespace brevanto {

TfmMain::TfmMain(QWidget* parent)
    : QMainWindow(parent)
    , activity_(new ActivityState(this))
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(DesignedCaption());
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    setMinimumSize(800, 580);
    resize(1000, 720);
    CreateActions();
    CreateWidgets();
    connect(activity_, &ActivityState::CaptionChanged, this, &QWidget::setWindowTitle);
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
    connect(aApplicationExit_, &QAction::triggered, this, &QWidget::close);

    aApplicationSettings_ = new QAction(QStringLiteral("Настройки"), this);
    aApplicationSettings_->setObjectName(QStringLiteral("aApplicationSettings"));

    aInvisibleMode_ = new QAction(QStringLiteral("Невидимый режим"), this);
    aInvisibleMode_->setObjectName(QStringLiteral("aInvisibleMode"));
    aInvisibleMode_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    aInvisibleMode_->setShortcutContext(Qt::ApplicationShortcut);
    addAction(aInvisibleMode_);

    QMenu* application = menuBar()->addMenu(QStringLiteral("Программа"));
    application->addAction(aApplicationSettings_);
    application->addAction(aInvisibleMode_);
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
    laSubj_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    laSubj_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    meMsgText_ = new QTextBrowser(pnlMessage_);
    meMsgText_->setObjectName(QStringLiteral("meMsgText"));
    meMsgText_->setOpenLinks(false);
    messageLayout->addWidget(laSubj_);
    messageLayout->addWidget(meMsgText_, 1);
    boardSplitter_->addWidget(tvBoard_);
    boardSplitter_->addWidget(pnlMessage_);
    boardSplitter_->setStretchFactor(0, 3);
    boardSplitter_->setStretchFactor(1, 2);
    boardLayout->addWidget(boardSplitter_);

    setCentralWidget(central);

    sbMain_ = new StatusPanels(this);
    statusBar()->addWidget(sbMain_, 1);
    statusBar()->setSizeGripEnabled(true);
}

} // namespace brevanto
