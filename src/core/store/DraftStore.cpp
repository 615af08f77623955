#include "core/store/DraftStore.h"

#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageStore.h"
#include "core/store/UnansweredPosts.h"

#include <QList>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace brevanto {

DraftStore::DraftStore(TCDM& cdm)
    : cdm_(cdm)
{
}

qint32 DraftStore::NextLocalId()
{
    // Below every mark too: a new draft must never take the number of a post still awaiting its
    // answer's fate, whatever removed that post's row.
    const qint32 smallest =
        std::min(QueryValue(cdm_, QStringLiteral("select coalesce(min(id), 0) from messages where id < 0")).toInt(),
                 UnansweredPosts(cdm_).LowestId());
    return smallest < 0 ? smallest - 1 : -1;
}

std::optional<StoredMessage> DraftStore::Read(qint32 id)
{
    SqlQuery& query = cdm_.iqMessage;
    query.ParamByName(QStringLiteral("ID")).SetValue(id);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    if (query.Eof())
        return std::nullopt;
    StoredMessage message;
    message.Id = id;
    message.ThemeId = query.FieldByName(QStringLiteral("THEME_ID")).toInt();
    message.Author = query.FieldByName(QStringLiteral("AUTHOR")).toString();
    message.Date = query.FieldByName(QStringLiteral("MESSAGE_DATE")).toDateTime();
    message.Subj = query.FieldByName(QStringLiteral("SUBJ")).toString();
    message.Text = query.FieldByName(QStringLiteral("TEXT")).toString();
    message.IsAnswer = query.FieldByName(QStringLiteral("IS_ANSWER")).toString() == QStringLiteral("T");
    return message;
}

qint32 DraftStore::InsertReply(qint32 parentId, qint32 themeId, const QString& author, const QDateTime& date,
                               const QString& subj, const QString& text)
{
    const qint32 id = NextLocalId();
    InsertUnsent(id, parentId, themeId, author, date, subj, text);
    return id;
}

qint32 DraftStore::InsertTheme(const QString& author, const QDateTime& date, const QString& subj,
                               const QString& text)
{
    // A new theme is its own theme.
    const qint32 id = NextLocalId();
    InsertUnsent(id, 0, id, author, date, subj, text);
    return id;
}

void DraftStore::InsertUnsent(qint32 id, qint32 parentId, qint32 themeId, const QString& author,
                              const QDateTime& date, const QString& subj, const QString& text)
{
    MessageRow row;
    row.Id = id;
    row.ParentId = parentId;
    row.ThemeId = themeId;
    row.Author = author;
    row.Date = date;
    row.Subj = subj;
    row.Text = text;
    row.IsAnswer = true;
    row.Readed = true;
    MessageStore(cdm_).Insert(row);
}

void DraftStore::Update(qint32 id, const QString& subj, const QString& text, const QDateTime& date)
{
    ExecParams(cdm_, QStringLiteral("update messages set subj=:sbj, text=:txt, message_date=:dt where id=:id"),
               {subj, text, date, id}, false);
}

int DraftStore::DeleteMessageTree(qint32 id)
{
    // Every generation is read before anything is deleted; the tree is walked on a list of its
    // own, so a deep chain of answers needs no deep call stack.
    QList<qint32> tree{id};
    QSet<qint32> seen{id};
    for (qsizetype next = 0; next < tree.size(); ++next) {
        SqlQuery& query = cdm_.iqQuery;
        query.SQL().clear();
        query.SetSQL(QStringLiteral("SELECT id FROM messages WHERE parent_id = :PARENT_ID"));
        query.ParamByName(QStringLiteral("PARENT_ID")).SetValue(tree.at(next));
        const auto close = qScopeGuard([&query] { query.Close(); });
        query.Open();
        for (; !query.Eof(); query.Next()) {
            const qint32 child = query.Field(0).toInt();
            if (!seen.contains(child)) {
                seen.insert(child);
                tree << child;
            }
        }
    }
    // Answers after their parents in the list: deleting from its end takes each message after
    // all messages below it.
    // A deleted draft takes its "sent, answer lost" mark with it.
    MessageStore messages(cdm_);
    UnansweredPosts unanswered(cdm_);
    for (auto it = tree.crbegin(); it != tree.crend(); ++it) {
        messages.Delete(*it);
        unanswered.Clear(*it);
    }
    return int(tree.size());
}

} // namespace brevanto
