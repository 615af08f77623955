#include "gui/app/FirstStartNotice.h"

#include "core/session/FirstStart.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace brevanto {

FirstStartNotice::FirstStartNotice(TCDM& cdm, const ClientSettings& settings, QAction* openSettings, QWidget* parent)
    : QFrame(parent)
    , cdm_(cdm)
    , settings_(settings)
{
    setObjectName(QStringLiteral("pnlFirstStart"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setStyleSheet(QStringLiteral("#pnlFirstStart { background: #fff6d5; border: 1px solid #d9b84a; }"));
    text_ = new QLabel(FirstStart::NoticeText(), this);
    text_->setObjectName(QStringLiteral("laFirstStart"));
    text_->setWordWrap(true);
    settingsButton_ = new QPushButton(FirstStart::SettingsButtonText(), this);
    settingsButton_->setObjectName(QStringLiteral("bbFirstStartSettings"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(text_, 1);
    layout->addWidget(settingsButton_);
    // The dialog runs inside the action's own handler; this one, connected later, sees its outcome.
    connect(settingsButton_, &QPushButton::clicked, openSettings, &QAction::trigger);
    connect(openSettings, &QAction::triggered, this, &FirstStartNotice::Update);
    // The settings are read after the window's widgets are made: the band looks when it shows.
    hide();
    window()->installEventFilter(this);
}

bool FirstStartNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::Show)
        Update();
    return QFrame::eventFilter(watched, event);
}

void FirstStartNotice::Update()
{
    setVisible(FirstStart::NoticeApplies(cdm_, settings_));
}

} // namespace brevanto
