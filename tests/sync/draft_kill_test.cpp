#include "core/settings/ClientSettings.h"
#include "core/session/Session.h"
#include "core/settings/SessionFolders.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DraftStore.h"
#include "core/sync/Drafts.h"
#include "core/sync/SyncBoard.h"

#include "ScriptedUiHost.h"
#include "TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Set for the child run: "<database folder>|<home folder>".
constexpr char kChildFolders[] = "BREVANTO_DRAFT_KILL_FOLDERS";

// The window as the child's drafts see it: the page rebuild, the first thing after the composer
// closes, ends the process at once, as a kill from outside would.
class KilledBoard final : public SyncBoard {
public:
    void BuildPage(int) override { ::kill(::getpid(), SIGKILL); }
    void GoToFirstPage() override {}
    void FillBookmarkGroups() override {}
    [[nodiscard]] bool IsMinimised() const override { return false; }
    [[nodiscard]] bool IsHiddenInTray() const override { return false; }
    [[nodiscard]] int UnreadCount() const override { return 0; }
    void UpdateTrayTip() override {}
    void SetTrayAnimation(bool) override {}
    void FocusBoard() override {}
};

} // namespace

// The child's part of the test below; it runs only when re-executed by it.
TEST(DraftKill, ChildRole)
{
    const QStringList folders = qEnvironmentVariable(kChildFolders).split(QLatin1Char('|'));
    if (folders.size() != 2)
        GTEST_SKIP() << "the child run of DraftKill.ConfirmedDraftSurvivesAKill";
    ScriptedUiHost ui;
    KilledBoard board;
    const QString home = folders.at(1);
    Session session(SessionFolders{home + QStringLiteral("/BrevantoClient.ini"), folders.at(0), home, home}, ui,
                    board);
    ASSERT_TRUE(session.Start());
    session.Settings().Login = QStringLiteral("demo");
    Drafts drafts(session.Settings(), session.Data(), ui, ui, session.Activity(), session.Sync(), board);
    ui.QueueComposed(ScriptedUiHost::Composed{QStringLiteral("Пережил"), QStringLiteral("<B>kill -9</B>")});
    drafts.AddTheme();
    ADD_FAILURE() << "the process outlived its kill";
}

TEST(DraftKill, ConfirmedDraftSurvivesAKill)
{
    TempDatabase database;
    // Through the server, the child reaches the file there, and its kill leaves the server's
    // connection to end.
    const ServerHold hold(database.Path());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolders), database.Folder() + QLatin1Char('|') + home.path());
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_filter=DraftKill.ChildRole")});
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start();
    ASSERT_TRUE(child.waitForFinished(120000)) << child.readAll().constData();
    const QByteArray output = child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output.constData();
    EXPECT_EQ(child.exitCode(), SIGKILL) << output.constData();

    TCDM cdm;
    database.Open(cdm);
    const std::optional<StoredMessage> draft = DraftStore(cdm).Read(-1);
    ASSERT_TRUE(draft) << output.constData();
    EXPECT_EQ(draft->Subj, QStringLiteral("Пережил"));
    EXPECT_EQ(draft->Text, QStringLiteral("<B>kill -9</B>"));
    EXPECT_EQ(draft->ThemeId, -1);
    EXPECT_TRUE(draft->IsAnswer);
}
