#include "core/sync/MessagePosting.h"

#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/sync/ClientVersionCheck.h"
#include "core/app/UiHost.h"
#include "core/net/UnitInet.h"
#include "core/net/ProtocolError.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DbError.h"
#include "core/sync/PostingErrorText.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncContext.h"
#include "core/sync/SyncStatus.h"

#include <QScopeGuard>

namespace brevanto {

// An unsent message as it stands right before its post.
struct MessagePosting::UnsentRow {
    qint32 Id = 0;
    QVariant ParentId;
    QString Author;
    QString Subj;
    QString Text;

    // A new theme: PARENT_ID reads exactly "0".
    [[nodiscard]] bool NewTheme() const { return !ParentId.isNull() && ParentId.toInt() == 0; }
};

namespace {

QList<qint32> UnsentIds(TCDM& cdm, bool withAnswersOnly)
{
    QList<qint32> ids;
    SqlQuery& query = cdm.iqAnswers;
    query.ParamByName(QStringLiteral("HAS_CHILDREN"))
        .SetValue(withAnswersOnly ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    query.Open();
    const auto close = qScopeGuard([&] { query.Close(); });
    for (; !query.Eof(); query.Next())
        ids.append(query.FieldByName(QStringLiteral("ID")).toInt());
    return ids;
}

} // namespace

MessagePosting::MessagePosting(const SyncContext& context)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , activity_(context.State)
    , inet_(context.Inet)
    , board_(context.Board)
    , status_(context.Status)
{
}

bool MessagePosting::PostUnsentMessages()
{
    if (!CheckClientVersion(settings_, inet_, ui_, status_.ProgressCallback())) {
        board_.BuildPage(0);
        return false;
    }
    const Activity previous = activity_.Current();
    if (!(previous == Activity::Idle || previous == Activity::AutoRefresh
          || (previous == Activity::Composing && settings_.Online)))
        return false;

    activity_.Set(Activity::Sending);
    ui_.SetBusyCursor(true);
    const auto restore = qScopeGuard([&] {
        ui_.SetBusyCursor(false);
        activity_.Set(previous);
    });

    try {
        PostPassRows(PostPass::WithAnswers);
        PostPassRows(PostPass::Remaining);
        cdm_.ispUpdateMessages.ExecProc();
        cdm_.itMain.Commit();
    } catch (const std::exception&) {
        // Every accepted post is committed already; only the unfinished step is undone.
        try {
            cdm_.itMain.Rollback();
        } catch (const DbError&) {
        }
    }
    return true;
}

// The rows are taken before the first post: committing a renumbering closes every cursor, and the
// posts let the event queue run. Each row is read again right before its post, since an earlier
// post of this run may have renumbered its parent or deleted it. A message whose parent is still
// waiting in this pass goes after it, so that it names the parent's server number: the server
// knows nothing of a temporary one.
void MessagePosting::PostPassRows(PostPass pass)
{
    QList<qint32> queue = UnsentIds(cdm_, pass == PostPass::WithAnswers);
    QSet<qint32> waiting(queue.cbegin(), queue.cend());
    const qsizetype deferralLimit = queue.size() * queue.size();
    qsizetype deferrals = 0;
    while (!queue.isEmpty()) {
        const qint32 id = queue.takeFirst();
        std::optional<UnsentRow> row = ReadUnsentRow(id);
        if (row && row->ParentId.toInt() != id && waiting.contains(row->ParentId.toInt())
            && deferrals++ < deferralLimit) {
            queue.append(id);
            continue;
        }
        waiting.remove(id);
        if (row)
            PostOneMessage(*row, pass);
    }
}

std::optional<MessagePosting::UnsentRow> MessagePosting::ReadUnsentRow(qint32 id)
{
    SqlQuery& message = cdm_.iqMessage;
    message.ParamByName(QStringLiteral("ID")).SetValue(id);
    message.Open();
    const auto close = qScopeGuard([&] { message.Close(); });
    if (message.Eof() || message.FieldByName(QStringLiteral("IS_ANSWER")).toString() != QStringLiteral("T"))
        return std::nullopt;
    UnsentRow row;
    row.Id = id;
    row.ParentId = message.FieldByName(QStringLiteral("PARENT_ID"));
    row.Author = message.FieldByName(QStringLiteral("AUTHOR")).toString();
    row.Subj = message.FieldByName(QStringLiteral("SUBJ")).toString();
    row.Text = message.FieldByName(QStringLiteral("TEXT")).toString();
    return row;
}

void MessagePosting::PostOneMessage(const UnsentRow& row, PostPass pass)
{
    MessagePost post;
    post.Author = row.Author;
    post.Password = settings_.Password;
    post.ParentId = row.ParentId.toInt();
    post.Subj = row.Subj;
    post.Text = row.Text;
    const QByteArray reply = inet_.InetPost(PostMessagePath(), PostMessageBody(post, RequestStamp()));

    RMessagePostAnswer answer;
    try {
        answer = ReadMessagePostAnswer(reply);
    } catch (const ProtocolError&) {
        // A number or date that cannot be read is no usable answer: the message stays unsent.
        return;
    }
    if (answer.Result == RMessagePostAnswer::Kind::Refused) {
        ShowPostingError(row.Id, answer.ErrorCode, answer.ErrorText, row.Subj, row.Text);
        return;
    }
    if (answer.Result != RMessagePostAnswer::Kind::Accepted)
        return;

    const QString server = QString::number(answer.Id);
    const QString local = QString::number(row.Id);
    ExecSql(cdm_, QStringLiteral("update messages set parent_id = %1 where parent_id = %2").arg(server, local), false);
    if (pass == PostPass::WithAnswers && row.NewTheme())
        ExecSql(cdm_, QStringLiteral("update messages set theme_id = %1 where theme_id = %2").arg(server, local), false);
    if (row.NewTheme()) {
        ExecParams(cdm_,
                   QStringLiteral("update messages set id = %1, theme_id = %1, message_date = :DT, is_answer = 'F' "
                                  "where id = %2")
                       .arg(server, local),
                   {answer.Date}, false);
    } else {
        ExecParams(cdm_,
                   QStringLiteral("update messages set id = %1, message_date = :DT, is_answer = 'F' where id = %2")
                       .arg(server, local),
                   {answer.Date}, false);
    }
    // The server holds the message now: its local renumbering must survive whatever follows.
    cdm_.itMain.Commit();
}

void MessagePosting::ShowPostingError(int localId, int code, const QString& refusal, const QString& subj,
                                  const QString& text)
{
    const bool offerDeletion = RefusalOffersDeletion(code);
    const UiHost::Button pressed =
        ui_.MessageBox(UiHost::BoxKind::Error, QStringLiteral("Ошибка отправки сообщения"),
                       PostingErrorText(code, refusal, subj, text),
                       offerDeletion ? UiHost::Buttons::YesNo : UiHost::Buttons::Ok,
                       offerDeletion ? UiHost::Button::No : UiHost::Button::Ok);
    if (offerDeletion && pressed == UiHost::Button::Yes)
        ExecSql(cdm_, QStringLiteral("delete from messages where id = %1").arg(localId), true);
}

} // namespace brevanto
