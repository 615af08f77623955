// A messages reply goes to a file beside the database while it arrives, and the merge reads it
// through a mapping whose passed pages are given back: the rows are those a merge of the same
// bytes in memory gives, and the file goes whatever becomes of the download or the merge.
#include "SyncFixture.h"

#include "core/net/ReplyBody.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SqlQuery.h"
#include "core/sync/MessageMerge.h"
#include "core/sync/SyncStatus.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <stdexcept>
#include <string>

using namespace brevanto;
using namespace brevanto::test;

namespace {

const QByteArray kMessages = "/cgi-bin/board/client/get_messages.pl";

QStringList ReplyFiles(const QString& folder)
{
    return QDir(folder).entryList({ReplyBody::FilePattern()}, QDir::Files | QDir::Hidden);
}

// Files of the folder other than the database that this process holds open, with a name or not.
int OpenReplyFiles(const QString& folder)
{
    const std::string prefix = QDir(folder).canonicalPath().toStdString() + '/';
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(prefix) && !target.ends_with(".gdb"))
            ++count;
    }
    return count;
}

// Whether the folder holds no reply, on disk or open.
bool NoReplyLeft(const QString& folder)
{
    return ReplyFiles(folder).isEmpty() && OpenReplyFiles(folder) == 0;
}

QByteArray Msg(int id, int parentId, int themeId, const QByteArray& text)
{
    return "<MSG><ID>" + QByteArray::number(id) + "</ID><PID>" + QByteArray::number(parentId) + "</PID><TID>"
        + QByteArray::number(themeId) + "</TID><AUTH>petr</AUTH><DATE>2026-12-01 10:" + QByteArray::number(10 + id % 50)
        + ":00</DATE><SUBJ>\xD2\xE5\xEC\xE0 " + QByteArray::number(id) + "</SUBJ><TEXT>" + text + "</TEXT></MSG>\r\n";
}

const QByteArray kTail = "<USERS>ivan,petr</USERS>\r\n<BDAYS>ivan</BDAYS>\r\n";

// Themes of five from first on; with answersFirst each theme's answers come before its root.
QByteArray Themes(int first, int themes, qsizetype textBytes, bool answersFirst)
{
    QByteArray text(textBytes, '\xE6');
    QByteArray body;
    for (int theme = first; theme < first + themes * 5; theme += 5) {
        QByteArray answers;
        for (int id = theme + 1; id < theme + 5; ++id)
            answers += Msg(id, id - 1, theme, text + QByteArray::number(id));
        const QByteArray root = Msg(theme, 0, theme, text);
        body += answersFirst ? answers + root : root + answers;
    }
    return body;
}

QByteArray Header(int qnt, int mark)
{
    return "<QNT>" + QByteArray::number(qnt) + "</QNT>\r\n<MARK>" + QByteArray::number(mark) + "</MARK>\r\n";
}

// Everything a merge writes that the cases can tell apart.
QStringList Rows(TCDM& cdm)
{
    QStringList rows;
    SqlQuery query(cdm.idMain);
    query.SetSQL(QStringLiteral("select id, parent_id, theme_id, author, message_date, subj, text, readed "
                                "from messages order by id"));
    query.Open();
    for (; !query.Eof(); query.Next()) {
        QStringList fields;
        for (int i = 0; i < 8; ++i)
            fields << query.Field(i).toString();
        rows << fields.join(u'|');
    }
    query.Close();
    rows << QStringLiteral("last id %1, last change %2, missed %3")
                .arg(QueryValue(cdm, QStringLiteral("select last_id from settings")).toString(),
                     QueryValue(cdm, QStringLiteral("select last_changed_msg_id from settings")).toString(),
                     QueryValue(cdm, QStringLiteral("select list(id) from missed_messages")).toString());
    return rows;
}

// A second copy with a session of its own, for the merge of the same bytes in memory.
struct SecondCopy final {
    SecondCopy()
        : session(SessionFolders{home.filePath(QStringLiteral("BrevantoClient.ini")), db.Folder(), home.path(),
                                 home.path()},
                  ui, relay)
    {
        if (!session.Start())
            throw std::runtime_error("the second session cannot open its database");
    }

    TempDatabase db;
    ServerHold hold{db.Path()};
    QTemporaryDir home;
    ScriptedUiHost ui;
    SyncBoardRelay relay;
    Session session;
};

} // namespace

TEST_F(SyncTest, MergeFromTheReplyFileGivesTheRowsOfTheMergeInMemory)
{
    const QByteArray ordinary = Header(15, 3) + "<CMSG><ID>40</ID><MID>900</MID><TYPE>D</TYPE></CMSG>\r\n"
        + Themes(1, 3, 20, false) + kTail;
    const QByteArray unreadable = Header(10, 0) + Themes(1, 1, 20, false)
        + Msg(6, 0, 6, "x").replace("<PID>0</PID>", "<PID>0x</PID>") + Themes(11, 1, 20, false) + kTail;
    // Past the size of what is searched and given back at a time, without change records, so
    // that the first search reads through the whole file; cut in its last block.
    QByteArray large = Header(600, 0) + Themes(1, 120, 3000, true) + kTail;
    large.truncate(large.size() - 2000);
    const struct {
        const char* name;
        QByteArray reply;
    } cases[] = {
        {"ordinary", ordinary},
        {"an unreadable block", unreadable},
        {"large, answers before their roots, cut in a block", large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SecondCopy fromFile;
        SecondCopy inMemory;
        int fileChange = 0;
        int memoryChange = 0;
        {
            ReplyBody body(fromFile.db.Folder());
            ASSERT_TRUE(body.Append(c.reply));
            ASSERT_EQ(OpenReplyFiles(fromFile.db.Folder()), 1);
            fromFile.session.Sync().Merge().MergeReply(body, fileChange);
        }
        inMemory.session.Sync().Merge().MergeReply(c.reply, memoryChange);

        const QStringList rows = Rows(fromFile.session.Data());
        EXPECT_GT(rows.size(), 1);
        EXPECT_EQ(rows, Rows(inMemory.session.Data()));
        EXPECT_EQ(fileChange, memoryChange);
        EXPECT_EQ(fromFile.session.Sync().Status().OnBoard(), inMemory.session.Sync().Status().OnBoard());
        EXPECT_TRUE(NoReplyLeft(fromFile.db.Folder()));
    }
}

TEST_F(SyncTest, ReplyFileIsRemovedWhateverBecomesOfTheDownload)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool throwInMerge;
        std::optional<bool> stored; // an exception leaves the merge's rows pending: not asked
    } cases[] = {
        {"merged", [] {}, false, true},
        {"an exception in the merge", [] {}, true, std::nullopt},
        {"refused", [&] { server_.InjectFault(kMessages, {emulator::FaultKind::ErrorReply, 0, 0, {}, QStringLiteral("1 Занят"), 1}); },
         false, false},
        {"cut before its end", [&] { server_.InjectFault(kMessages, {emulator::FaultKind::Truncate, 0, 60, {}, {}, 1}); },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int answer = forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QStringLiteral("a"));
        c.arrange();
        int duringMerge = 0;
        ui_.AtNextEvents([&] {
            duringMerge = OpenReplyFiles(db_.Folder());
            if (c.throwInMerge)
                throw std::runtime_error("stopped in the middle of the merge");
        });
        (void)engine_.RefreshMessages();
        EXPECT_TRUE(NoReplyLeft(db_.Folder()));
        if (c.stored) {
            EXPECT_EQ(LocalIds().contains(answer), *c.stored);
        }
        if (c.stored.value_or(false) || c.throwInMerge) {
            EXPECT_EQ(duringMerge, 1);
        }
        ui_.AtNextEvents({});
        ui_.ClearBoxes();
        // What a failed case left is fetched by the next refresh.
        EXPECT_TRUE(engine_.RefreshMessages());
        EXPECT_TRUE(LocalIds().contains(answer));
    }
}

TEST_F(SyncTest, ReplyFilesLeftByAKilledProcessGoAtTheNextDownload)
{
    forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    const QDir folder(db_.Folder());
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"reply-Ab12Cd.part", true},
        {"reply-000000.part", true},
        {"reply-Ab12Cd.txt", false},
        {"my-reply-Ab12Cd.part", false},
    };
    for (const auto& f : files) {
        QFile file(folder.filePath(QString::fromLatin1(f.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<QNT>1</QNT>");
    }
    EXPECT_TRUE(engine_.RefreshMessages());
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(folder.exists(QString::fromLatin1(f.name)), !f.removed);
    }
}

TEST_F(SyncTest, LargeReplyCutMidTransferKeepsWhatCameWhole)
{
    const int root = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Тема"), QStringLiteral("t"));
    CopyForumToLocal();
    QList<int> answers;
    for (int i = 0; i < 300; ++i)
        answers.append(forum_.AddReply(root, QStringLiteral("petr"), QStringLiteral("Re"), QString(8000, u'ж')));
    // About 2.4 MB: cut after 1.5 MB, inside some message in the middle.
    server_.InjectFault(kMessages, {emulator::FaultKind::Truncate, 0, 1500000, {}, {}, 1});
    (void)engine_.RefreshMessages();
    const QList<int> stored = LocalIds();
    ASSERT_GT(stored.size(), 100);
    ASSERT_LT(stored.size(), 250);
    EXPECT_EQ(stored, (QList<int>{root} + answers.mid(0, stored.size() - 1)));
    EXPECT_TRUE(GetNextLog().contains(QStringLiteral("The reply ends inside a message block")));
    EXPECT_TRUE(NoReplyLeft(db_.Folder()));
    ui_.ClearBoxes();
    EXPECT_TRUE(engine_.RefreshMessages());
    EXPECT_EQ(LocalIds(), (QList<int>{root} + answers));
}
