#include "sync/SyncEngine.h"

#include "app/Activity.h"
#include "app/ClientSettings.h"
#include "app/UiHost.h"
#include "net/UnitInet.h"
#include "net/RequestStamp.h"
#include "net/Requests.h"
#include "store/Common.h"
#include "store/CommonDataModule.h"
#include "sync/SyncBoard.h"
#include "app/ErrorText.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

int HighestMessageId(TCDM& cdm)
{
    return QueryValue(cdm, QStringLiteral("SELECT coalesce(max(id), 0) FROM messages")).toInt();
}

} // namespace

void SyncEngine::SendReadMark()
{
    const int highest = HighestMessageId(cdm_);
    (void)inet_.InetPost(ReadMarkPath(), ReadMarkBody(settings_.Login, settings_.Password, highest, RequestStamp()));
}

void SyncEngine::MarkAllRead()
{
    if (activity_.Activity() != ActivityValue::Idle)
        return;
    activity_.SetActivity(ActivityValue::MarkingAllRead);
    const auto restore = qScopeGuard([&] { activity_.SetActivity(ActivityValue::Idle); });

    const int highest = HighestMessageId(cdm_);
    ExecSql(cdm_, QStringLiteral("update messages set readed = 'T' where readed='F' and id <= %1").arg(highest), true);
    board_.BuildPage(0);
    try {
        (void)inet_.InetPost(ReadMarkPath(),
                             ReadMarkBody(settings_.Login, settings_.Password, highest, RequestStamp()));
    } catch (const std::exception& error) {
        ui_.ShowMessage(QStringLiteral("Не удалось пометить сообщения на сервере\n\r") + ErrorText(error));
    }
}

} // namespace brevanto
