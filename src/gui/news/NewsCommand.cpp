#include "gui/news/NewsCommand.h"

#include "core/net/NewsDigest.h"
#include "core/net/Requests.h"
#include "core/net/UnitInet.h"
#include "core/settings/ClientSettings.h"
#include "core/sync/LongWork.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/BusyCursorScope.h"
#include "gui/news/TfmNews.h"
#include "gui/shared/BoardIcons.h"

#include <QAction>
#include <QWidget>

#include <exception>

namespace brevanto {

NewsCommand::NewsCommand(UnitInet& inet, const ClientSettings& settings, ActivityState& activity, UiHost& ui,
                         QWidget* window)
    : QObject(window)
    , inet_(inet)
    , settings_(settings)
    , activity_(activity)
    , ui_(ui)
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
    if (!CanRun(LongWork::News, {.Now = activity_.Current()}))
        return;
    try {
        QString digest;
        {
            const BusyCursorScope busy(&ui_);
            digest = NewsDigest(inet_.InetGet(settings_.Host, NewsRequest()));
        }
        TfmNews news(window_);
        news.SetDigest(digest);
        news.exec();
    } catch (const std::exception&) {
        ui_.ShowMessage(QStringLiteral("Не удалось загрузить новости."));
    }
}

} // namespace brevanto
