#include "core/sync/MessagePosting.h"

#include "core/net/ProtocolError.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/net/UnitInet.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SettingsRow.h"
#include "core/store/UnitOfWork.h"
#include "core/sync/ClientVersionCheck.h"
#include "core/sync/LongWork.h"
#include "core/sync/PostingErrorText.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncContext.h"
#include "core/sync/SyncStatus.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"
#include "core/work/ActivityScope.h"

#include <QScopeGuard>

namespace brevanto {

MessagePosting::MessagePosting(const SyncContext& context)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , activity_(context.State)
    , inet_(context.Inet)
    , board_(context.Board)
    , status_(context.Status)
    , messages_(context.Cdm)
    , unanswered_(context.Cdm)
    , missed_(context.Cdm)
    , settingsRow_(context.Cdm)
{
}

PostingResult MessagePosting::PostUnsentMessages()
{
    postedAs_.clear();
    if (!CheckClientVersion(settings_, inet_, ui_, status_.ProgressCallback())) {
        board_.BuildPage(0);
        return {};
    }
    if (!CanRun(LongWork::Posting, {.Now = activity_.Current(), .Online = settings_.Online}))
        return {};

    const ActivityScope sending(activity_, Activity::Sending, Restore::Previous, &ui_);
    PostingResult result;
    result.Ran = true;
    try {
        // Every accepted post is a commit point of the run; an error undoes only the unfinished step.
        UnitOfWork run(cdm_.itMain);
        result.Accepted += SettleUnanswered(false);
        run.CommitPoint();
        PostPassRows(PostPass::WithAnswers, run, result);
        PostPassRows(PostPass::Remaining, run, result);
        messages_.UpdateThemeDates();
        run.Commit();
    } catch (const std::exception&) {
        // The run has rolled back its unfinished step; nothing is shown.
    }
    return result;
}

// The rows are taken before the first post: committing a renumbering closes every cursor, and the
// posts let the event queue run. Each row is read again right before its post, since an earlier
// post of this run may have renumbered its parent or deleted it. A message whose parent is still
// waiting in this pass goes after it, so that it names the parent's server number: the server
// knows nothing of a temporary one.
void MessagePosting::PostPassRows(PostPass pass, UnitOfWork& run, PostingResult& result)
{
    QList<qint32> queue = messages_.UnsentIds(pass == PostPass::WithAnswers);
    QSet<qint32> waiting(queue.cbegin(), queue.cend());
    const qsizetype deferralLimit = queue.size() * queue.size();
    qsizetype deferrals = 0;
    while (!queue.isEmpty()) {
        const qint32 id = queue.takeFirst();
        const std::optional<UnsentMessage> row = messages_.Unsent(id);
        const qint32 parent = row ? row->ParentId.value_or(0) : 0;
        if (row && parent != id && waiting.contains(parent) && deferrals++ < deferralLimit) {
            queue.append(id);
            continue;
        }
        waiting.remove(id);
        if (!row)
            continue;
        // Sent already, answer lost: a download tells whether the server holds it.
        if (unanswered_.Find(id))
            continue;
        // The server knows no temporary number: an answer waits for its parent's post.
        if (!row->NewTheme() && parent != id && messages_.Unsent(parent))
            continue;
        switch (PostOneMessage(*row, run)) {
        case PostOutcome::Accepted:
            ++result.Accepted;
            break;
        case PostOutcome::Refused:
            ++result.Refused;
            break;
        case PostOutcome::Unanswered:
            ++result.Unanswered;
            break;
        case PostOutcome::Waiting:
            break;
        }
    }
}

MessagePosting::PostOutcome MessagePosting::PostOneMessage(const UnsentMessage& row, UnitOfWork& run)
{
    MessagePost post;
    post.Author = row.Author;
    post.Password = settings_.Password;
    post.ParentId = row.ParentId.value_or(0);
    post.Subj = row.Subj;
    post.Text = row.Text;
    // Marked before it goes: should the program end while the answer is awaited, the next run
    // knows that the server may hold the message.
    unanswered_.Mark(row.Id, settingsRow_.LastId());
    run.CommitPoint();
    InetDelivery delivery = InetDelivery::NotSent;
    const QByteArray reply = inet_.InetPost(PostMessagePath(), PostMessageBody(post, RequestStamp()), &delivery);
    // Whatever reached the server without a usable answer may have been stored there.
    const auto answerLost = [&] {
        if (delivery == InetDelivery::AnswerLost || delivery == InetDelivery::Answered)
            return PostOutcome::Unanswered;
        unanswered_.Clear(row.Id);
        run.CommitPoint();
        return PostOutcome::Waiting;
    };

    RMessagePostAnswer answer;
    try {
        answer = ReadMessagePostAnswer(reply);
    } catch (const ProtocolError&) {
        // A number or date that cannot be read is no usable answer: the message stays unsent.
        return answerLost();
    }
    if (answer.Result == RMessagePostAnswer::Kind::Refused) {
        unanswered_.Clear(row.Id);
        run.CommitPoint();
        if (ShowPostingError(answer.ErrorCode, answer.ErrorText, row.Subj, row.Text)) {
            messages_.Delete(row.Id);
            // The member's answer is final: the deletion is committed at once.
            run.CommitPoint();
        }
        return PostOutcome::Refused;
    }
    if (answer.Result != RMessagePostAnswer::Kind::Accepted)
        return answerLost();

    messages_.ReparentAnswers(row.Id, answer.Id);
    // A new theme posted in the second pass (the first one got no answer) still has its answers
    // filed under the temporary number: they move with it in either pass.
    if (row.NewTheme())
        messages_.MoveTheme(row.Id, answer.Id);
    messages_.RenumberPosted(row.Id, answer.Id, answer.Date, row.NewTheme());
    postedAs_.insert(row.Id, answer.Id);
    unanswered_.Clear(row.Id);
    // The server holds the message now: its local renumbering must survive whatever follows.
    run.CommitPoint();
    return PostOutcome::Accepted;
}

int MessagePosting::SettleUnansweredPosts(bool downloadCompleted)
{
    UnitOfWork settle(cdm_.itMain);
    const int adopted = SettleUnanswered(downloadCompleted);
    if (adopted > 0)
        messages_.UpdateThemeDates();
    settle.Commit();
    return adopted;
}

int MessagePosting::SettleUnanswered(bool downloadCompleted)
{
    int adopted = 0;
    QSet<qint32> taken;
    for (const UnansweredPosts::Entry& entry : unanswered_.All()) {
        const std::optional<UnsentMessage> row = messages_.Unsent(entry.MessageId);
        if (!row) {
            // Posted, deleted or renumbered meanwhile: nothing waits any more.
            unanswered_.Clear(entry.MessageId);
            continue;
        }
        std::optional<qint32> twin;
        for (const qint32 id : messages_.PostedTwins(*row, entry.SentAboveId)) {
            if (!taken.contains(id)) {
                twin = id;
                break;
            }
        }
        if (twin) {
            taken.insert(*twin);
            AdoptTwin(*row, *twin);
            unanswered_.Clear(entry.MessageId);
            ++adopted;
        } else if (downloadCompleted && !missed_.AnyAbove(entry.SentAboveId)) {
            // Everything above the post came down and no copy of it: the server did not take it.
            unanswered_.Clear(entry.MessageId);
        }
    }
    return adopted;
}

// The server took the post: the local row gives way to the downloaded copy, as it would have been
// renumbered to it, and what was written under it follows.
void MessagePosting::AdoptTwin(const UnsentMessage& row, qint32 serverId)
{
    messages_.ReparentAnswers(row.Id, serverId);
    if (row.NewTheme())
        messages_.MoveTheme(row.Id, serverId);
    messages_.Delete(row.Id);
    messages_.MarkRead(serverId);
    postedAs_.insert(row.Id, serverId);
}

std::optional<int> MessagePosting::PostedAs(int localId) const
{
    const auto found = postedAs_.constFind(localId);
    return found == postedAs_.cend() ? std::nullopt : std::optional<int>(*found);
}

bool MessagePosting::ShowPostingError(int code, const QString& refusal, const QString& subj, const QString& text)
{
    const bool offerDeletion = RefusalOffersDeletion(code);
    const UiHost::Button pressed =
        ui_.MessageBox(UiHost::BoxKind::Error, QStringLiteral("Ошибка отправки сообщения"),
                       PostingErrorText(code, refusal, subj, text),
                       offerDeletion ? UiHost::Buttons::YesNo : UiHost::Buttons::Ok,
                       offerDeletion ? UiHost::Button::No : UiHost::Button::Ok);
    return offerDeletion && pressed == UiHost::Button::Yes;
}

} // namespace brevanto
