/*
 * Tells the server the highest stored message number as the read mark. SendReadMark posts it and
 * ignores the reply; MarkAllRead first marks every message up to that number locally, commits,
 * redraws page 0, then posts.
 */
#include "core/sync/ReadMarks.h"

#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/UnitInet.h"
#include "core/reports/ErrorText.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/sync/LongWork.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncContext.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/ActivityScope.h"
#include "core/work/RefreshGuard.h"

namespace brevanto {
ReadMarks::ReadMarks(const SyncContext& context)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , activity_(context.State)
    , inet_(context.Inet)
    , board_(context.Board)
    , refreshing_(context.Refreshing)
    , messages_(context.Cdm)
{
}

void ReadMarks::SendReadMark()
{
    const int highest = messages_.HighestId();
    (void)inet_.InetPost(ReadMarkPath(), ReadMarkBody(settings_.Login, settings_.Password, highest, RequestStamp()));
}

MarkAllReadResult ReadMarks::MarkAllRead()
{
    if (!CanRun(LongWork::MarkAllRead, {.Now = activity_.Current()}))
        return {};
    // The guard is held until return, so no refresh can start between the local marking and the
    // post.
    const RefreshGuard::Hold hold(refreshing_);
    const ActivityScope marking(activity_, Activity::MarkingAllRead, Restore::Idle);

    const int highest = messages_.HighestId();
    messages_.MarkReadUpTo(highest);
    // Committed before the post, so a failed post leaves the local marks in place and the error is
    // only shown.
    cdm_.itMain.Commit();
    board_.BuildPage(0);
    try {
        (void)inet_.InetPost(ReadMarkPath(),
                             ReadMarkBody(settings_.Login, settings_.Password, highest, RequestStamp()));
    } catch (const std::exception& error) {
        ui_.ShowMessage(QStringLiteral("Не удалось пометить сообщения на сервере\n\r") + ErrorText(error));
    }
    // Ran and MarkedUpTo are reported even when the server post failed.
    return {.Ran = true, .MarkedUpTo = highest};
}

} // namespace brevanto
