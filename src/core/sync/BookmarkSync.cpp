#include "core/sync/BookmarkSync.h"

#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "core/net/UnitInet.h"
#include "core/net/ProtocolError.h"
#include "core/net/RequestStamp.h"
#include "core/net/Requests.h"
#include "core/net/ServerAnswers.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncContext.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

QVariant OptionalValue(const std::optional<qint32>& value)
{
    return value ? QVariant(*value) : QVariant();
}

void InsertBookmark(TCDM& cdm, const RBookmarkNews& news)
{
    ExecParams(cdm,
               QStringLiteral("INSERT INTO bookmarks (ID, MESSAGE_ID, THEME_ID, DESCR, GROUP_NAME, STATUS) "
                              "VALUES (:ID, :MID, :TID, :DESCR, :GRP, 'O')"),
               {news.Id, OptionalValue(news.MessageId), OptionalValue(news.ThemeId), news.Descr, news.Group}, false);
}

// A bookmark to send, read before the first post so that no statement run meanwhile can take it away.
struct PendingBookmark final {
    BookmarkPost Post;
    qint32 Id = 0;
};

QList<PendingBookmark> PendingBookmarks(TCDM& cdm)
{
    QList<PendingBookmark> rows;
    SqlQuery& query = cdm.iqQuery;
    query.SetSQL(QStringLiteral("SELECT ID, THEME_ID, MESSAGE_ID, GROUP_NAME, DESCR, STATUS FROM BOOKMARKS WHERE STATUS<>'O'"));
    query.Open();
    const auto close = qScopeGuard([&] { query.Close(); });
    for (; !query.Eof(); query.Next()) {
        PendingBookmark row;
        row.Id = query.FieldByName(QStringLiteral("ID")).toInt();
        const QString status = query.FieldByName(QStringLiteral("STATUS")).toString();
        row.Post.Status = status.isEmpty() ? QChar() : status.front();
        row.Post.Id = row.Id;
        const QVariant theme = query.FieldByName(QStringLiteral("THEME_ID"));
        const QVariant message = query.FieldByName(QStringLiteral("MESSAGE_ID"));
        if (!theme.isNull())
            row.Post.ThemeId = theme.toInt();
        if (!message.isNull())
            row.Post.MessageId = message.toInt();
        row.Post.Descr = query.FieldByName(QStringLiteral("DESCR")).toString();
        const QVariant group = query.FieldByName(QStringLiteral("GROUP_NAME"));
        if (!group.isNull())
            row.Post.Group = group.toString();
        rows.append(row);
    }
    return rows;
}

} // namespace

BookmarkSync::BookmarkSync(const SyncContext& context)
    : settings_(context.Settings)
    , cdm_(context.Cdm)
    , ui_(context.Ui)
    , activity_(context.State)
    , inet_(context.Inet)
    , board_(context.Board)
{
}

bool BookmarkSync::MergeBookmark(const RBookmarkNews& news, int& bookmarkChangeId)
{
    switch (news.Change) {
    case RBookmarkNews::Kind::Deleted:
        ExecSql(cdm_, QStringLiteral("DELETE FROM bookmarks WHERE id=%1").arg(news.Id), false);
        break;
    case RBookmarkNews::Kind::Changed: {
        const QVariant status =
            QueryValue(cdm_, QStringLiteral("SELECT status FROM bookmarks WHERE ID=%1").arg(news.Id));
        if (status.isNull()) {
            InsertBookmark(cdm_, news);
            break;
        }
        ExecParams(cdm_,
                   QStringLiteral("UPDATE bookmarks SET MESSAGE_ID=:MID, THEME_ID=:TID, DESCR=:DESCR, GROUP_NAME=:GRP "
                                  "WHERE ID=:ID"),
                   {OptionalValue(news.MessageId), OptionalValue(news.ThemeId), news.Descr, news.Group, news.Id}, false);
        // The server's own change is no local change: a bookmark that was in step stays in step,
        // instead of being sent back to the server as the member's edit.
        if (status.toString() == QStringLiteral("O"))
            ExecSql(cdm_, QStringLiteral("UPDATE bookmarks SET STATUS='O' WHERE ID=%1 AND STATUS='U'").arg(news.Id),
                    false);
        break;
    }
    case RBookmarkNews::Kind::New:
        InsertBookmark(cdm_, news);
        break;
    }

    if (!news.ChangeId)
        return true;
    if (*news.ChangeId > bookmarkChangeId) {
        ExecSql(cdm_, QStringLiteral("UPDATE settings SET last_changed_bookmark_id=%1").arg(*news.ChangeId), false);
        bookmarkChangeId = *news.ChangeId;
    }
    return true;
}

void BookmarkSync::SyncBookmarks()
{
    const Activity activity = activity_.Current();
    if (!(activity == Activity::Idle || (activity == Activity::Composing && settings_.Online)))
        return;

    activity_.Set(Activity::Sending);
    ui_.SetBusyCursor(true);
    const auto restore = qScopeGuard([&] {
        ui_.SetBusyCursor(false);
        activity_.Set(Activity::Idle);
    });

    const QList<PendingBookmark> rows = PendingBookmarks(cdm_);
    if (rows.isEmpty())
        return;

    SqlQuery update(cdm_.idMain);
    bool changed = false;
    for (const PendingBookmark& row : rows) {
        const QByteArray reply = inet_.InetPost(
            PostBookmarkPath(), PostBookmarkBody(settings_.Login, settings_.Password, row.Post, RequestStamp()));
        RBookmarkPostAnswer answer;
        try {
            answer = ReadBookmarkPostAnswer(reply);
        } catch (const ProtocolError&) {
            continue; // no usable number: the row goes again next time
        }
        if (answer.Result == RBookmarkPostAnswer::Kind::Refused) {
            ui_.ShowError(QStringLiteral("Ошибка синхронизации закладки: ") + answer.ErrorText);
            continue;
        }
        if (answer.Result != RBookmarkPostAnswer::Kind::Accepted)
            continue;
        if (row.Post.Status == u'D')
            update.SetSQL(QStringLiteral("DELETE FROM bookmarks WHERE ID=%1").arg(row.Id));
        else if (row.Post.Status == u'N')
            update.SetSQL(QStringLiteral("UPDATE bookmarks SET ID=%1, STATUS='O' WHERE ID=%2").arg(answer.Id).arg(row.Id));
        else
            update.SetSQL(QStringLiteral("UPDATE bookmarks SET STATUS='O' WHERE ID=%1").arg(row.Id));
        update.ExecSQL();
        changed = true;
    }
    if (changed)
        cdm_.itMain.Commit();
    board_.FillBookmarkGroups();
}

} // namespace brevanto
