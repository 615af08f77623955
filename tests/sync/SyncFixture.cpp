#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/MessageStore.h"
#include "core/net/ServerText.h"
#include "core/sync/GetNextLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace brevanto::test {

UiHost::Button RecordingUiHost::MessageBox(BoxKind kind, const QString& caption, const QString& text,
                                           Buttons buttons, Button defaultButton)
{
    Boxes.push_back({kind, caption, text, buttons, defaultButton});
    if (Answers.empty())
        return defaultButton;
    const Button answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::optional<QDate> RecordingUiHost::AskDate(const QString& caption, const QString& prompt, const QDate&)
{
    DateCaptions.push_back(caption);
    DatePrompts.push_back(prompt);
    return Date;
}

void RecordingUiHost::ProcessEvents(bool excludeUserInput)
{
    if (OnNextEvents) {
        const auto hook = std::move(OnNextEvents);
        OnNextEvents = nullptr;
        hook();
    }
    QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

void RecordingBoard::BuildPage(int selectId)
{
    Builds.push_back(selectId);
    Unread = QueryValue(cdm_, QStringLiteral("select count(*) from messages where readed = 'F'")).toInt();
}

SyncTest::SyncTest()
    : forum_(server_.GetForum())
    , previousDir_(QDir::currentPath())
    , inet_(settings_, ui_)
    , images_(cdm_, settings_, inet_, ui_, imageDir_.path() + u'/')
    , board_(cdm_)
    , engine_(settings_, cdm_, ui_, activity_, inet_, images_, board_)
{
    server_.Start();
    forum_.SetVersion(QStringLiteral("2.31"));
    settings_.Host = server_.Host();
    settings_.Login = QStringLiteral("demo");
    settings_.Password = QStringLiteral("demo");
    QDir::setCurrent(workDir_.path());
    db_.Open(cdm_);
    cdm_.PrepareQueries();
}

SyncTest::~SyncTest()
{
    QDir::setCurrent(previousDir_);
    server_.Stop();
}

std::vector<emulator::RecordedRequest> SyncTest::RequestsTo(const QByteArray& script) const
{
    std::vector<emulator::RecordedRequest> result;
    for (const emulator::RecordedRequest& request : server_.Requests()) {
        if (request.path.endsWith(script))
            result.push_back(request);
    }
    return result;
}

QVariant SyncTest::Value(const QString& sql)
{
    return QueryValue(cdm_, sql);
}

void SyncTest::Exec(const QString& sql)
{
    ExecSql(cdm_, sql, true);
}

QList<int> SyncTest::LocalIds()
{
    QList<int> ids;
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("select id from messages order by id"));
    query.Open();
    for (; !query.Eof(); query.Next())
        ids.append(query.Field(0).toInt());
    query.Close();
    return ids;
}

void SyncTest::SetLastId(int id)
{
    SettingsRow(cdm_).SetLastId(id);
    cdm_.itMain.Commit();
}

void SyncTest::AddUnsent(int id, int parentId, int themeId, const QString& subj, const QString& text,
                         const QDateTime& date)
{
    MessageStore(cdm_).Insert({.Id = id,
                               .ParentId = parentId,
                               .ThemeId = themeId,
                               .Author = settings_.Login,
                               .Date = date,
                               .Subj = subj,
                               .Text = text,
                               .IsAnswer = true,
                               .Readed = true});
    cdm_.itMain.Commit();
}

void SyncTest::CopyForumToLocal()
{
    MessageStore messages(cdm_);
    int last = 0;
    for (const emulator::ForumMessage& m : forum_.Messages()) {
        messages.Insert({.Id = m.id,
                         .ParentId = m.parentId,
                         .ThemeId = m.themeId,
                         .Author = m.author,
                         .Date = m.date,
                         .Subj = m.subject,
                         .Text = m.text});
        last = m.id;
    }
    SetLastId(last);
}

QString SyncTest::GetNextLog() const
{
    QFile file(GetNextLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeServerText(file.readAll());
}

} // namespace brevanto::test
