/*
 * Builds the sync test fixture: a forum emulator on loopback, a fresh database (held through the
 * tests' server when one is used) and a session between them, wired to a scripted UI and a
 * recording board, logged in as demo. The constructor binds the relay to the board before the
 * session starts, and the destructor unbinds it before the emulator stops. The helpers read and
 * write the session's database through its own data module and commit each write. Others read back
 * the requests the emulator recorded and the session's getnext.log.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/MessageStore.h"
#include "core/net/ServerText.h"
#include "core/sync/GetNextLog.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace brevanto::test {

void RecordingBoard::BuildPage(int selectId)
{
    Builds.push_back(selectId);
    // Unread is read again at each page build, so UnreadCount answers with the messages as that
    // build left them.
    Unread = QueryValue(cdm_, QStringLiteral("select count(*) from messages where readed = 'F'")).toInt();
}

// Members are built in declaration order. So hold_ attaches the file before session_ opens it, and
// cdm_ through engine_ are bound only once session_ exists.
SyncTest::SyncTest()
    : forum_(server_.GetForum())
    , hold_(db_.Path())
    , session_(SessionFolders{home_.filePath(QStringLiteral("BrevantoClient.ini")), db_.Folder(),
                              home_.filePath(QStringLiteral("images")), home_.path()},
               ui_, relay_)
    , cdm_(session_.Data())
    , settings_(session_.Settings())
    , activity_(session_.Activity())
    , inet_(session_.Inet())
    , images_(session_.Images())
    , engine_(session_.Sync())
    , board_(cdm_)
{
    // board_ is the last member built, so the relay can only be pointed at it here in the body.
    relay_.Bind(&board_);
    QDir().mkpath(session_.Folders().Images);
    server_.Start();
    forum_.SetVersion(QStringLiteral("2.31"));
    settings_.Host = server_.Host();
    settings_.Login = QStringLiteral("demo");
    settings_.Password = QStringLiteral("demo");
    // A session that cannot open its database fails the test before its body runs.
    if (!session_.Start())
        throw std::runtime_error("the session cannot open its database");
}

SyncTest::~SyncTest()
{
    // The relay is cleared first, so nothing reaches the board while the emulator stops.
    relay_.Bind(nullptr);
    server_.Stop();
}

void SyncTest::TearDown()
{
    // Checked after every test body, over every request the emulator took during the test.
    const QStringList problems = forum_.ShapeProblems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

std::vector<emulator::RecordedRequest> SyncTest::RequestsTo(const QByteArray& script) const
{
    std::vector<emulator::RecordedRequest> result;
    for (const emulator::RecordedRequest& request : server_.Requests()) {
        // Matched by suffix, so "/cgi-bin/board/client/get_messages.pl" picks requests whose path
        // ends with it.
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
    // Committed so that the session's later reads of the settings row see the new LAST_ID.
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
        // LAST_ID becomes the number of the last message in the forum's order; with no messages it
        // stays 0.
        last = m.id;
    }
    SetLastId(last);
}

QString SyncTest::GetNextLog() const
{
    QFile file(GetNextLogPath(session_.Folders().Logs));
    // No log yet gives an empty text, so a test can take it as the "before" part.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeServerText(file.readAll());
}

} // namespace brevanto::test
