/*
 * Wires one window action to fetching the board's news digest and showing it in a modal news
 * window. The command object is parented to that window, so it lives exactly as long as the window
 * does.
 */
#include "gui/news/NewsCommand.h"

#include "core/session/Board.h"
#include "gui/news/TfmNews.h"
#include "gui/shared/BoardIcons.h"

#include <QAction>
#include <QWidget>

namespace brevanto {

NewsCommand::NewsCommand(Board& board, QWidget* window)
    : QObject(window)
    , board_(board)
    , window_(window)
{
    aNetworkLoadNews_ = new QAction(QStringLiteral("Новости"), window);
    aNetworkLoadNews_->setObjectName(QStringLiteral("aNetworkLoadNews"));
    aNetworkLoadNews_->setToolTip(QStringLiteral("Новости"));
    aNetworkLoadNews_->setStatusTip(QStringLiteral("Новости"));
    aNetworkLoadNews_->setIcon(BoardIcons::Toolbar(QStringLiteral("net-news")));
    window->addAction(aNetworkLoadNews_);
    connect(aNetworkLoadNews_, &QAction::triggered, this, &NewsCommand::LoadNews);
}

void NewsCommand::LoadNews()
{
    // When the board yields no digest, the command ends quietly and no window opens.
    const std::optional<QString> digest = board_.FetchNews();
    if (!digest)
        return;
    TfmNews news(window_);
    news.SetDigest(*digest);
    news.exec();
}

} // namespace brevanto
