// What an open composer holds survives a stop of the program: stored as a draft when it can be,
// otherwise kept in the recovery file that the next start offers back.
#include "SyncFixture.h"

#include "core/store/DraftStore.h"
#include "core/sync/ComposerRecovery.h"
#include "core/sync/Drafts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test keeps running
// after a failed open.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(RecoveryFile, KeepsACompositionWholeAndReadsOnlyItsOwnForm)
{
    QTemporaryDir folder;
    RecoveryFile file(folder.path());
    EXPECT_EQ(file.Path(), QDir(folder.path()).filePath(QStringLiteral("composer-recovery.json")));
    // Read returns an empty optional while no file exists.
    EXPECT_FALSE(file.Read()) << "nothing kept yet";

    // Quotes, a backslash, a dollar sign, markup, CRLF, a zero-width space and an emoji must all
    // survive intact, and the source id may be negative.
    const HeldComposition held{ComposeKind::Edit, -7, QStringLiteral("Тема \"в кавычках\" \\ $HOME"),
                               QStringLiteral("<B>жирный</B>\r\nвторая строка\u200B 😀")};
    ASSERT_TRUE(file.Keep(held));
    EXPECT_EQ(file.Read(), held);
    const HeldComposition newer{ComposeKind::NewTheme, 0, QStringLiteral("Новая"), QString()};
    ASSERT_TRUE(file.Keep(newer));
    EXPECT_EQ(file.Read(), newer) << "rewritten whole";
    // Remove deletes the file itself.
    file.Remove();
    EXPECT_FALSE(QFile::exists(file.Path()));

    // Each of these must make Read return nothing: bad syntax, an unknown kind, a source that is
    // fractional, out of range or text, a missing field, or a top-level array.
    const struct {
        const char* name;
        QByteArray bytes;
    } foreign[] = {
        {"not JSON", "kind=reply"},
        {"an unknown command", R"({"kind":"delete","source":1,"subject":"a","text":"b"})"},
        {"a number that is not whole", R"({"kind":"reply","source":1.5,"subject":"a","text":"b"})"},
        {"a number out of range", R"({"kind":"reply","source":1e12,"subject":"a","text":"b"})"},
        {"a number as text", R"({"kind":"reply","source":"1; drop table messages","subject":"a","text":"b"})"},
        {"a missing text", R"({"kind":"reply","source":1,"subject":"a"})"},
        {"an array", R"([1,2])"},
    };
    for (const auto& c : foreign) {
        SCOPED_TRACE(c.name);
        WriteFile(file.Path(), c.bytes);
        EXPECT_FALSE(file.Read());
    }
}

TEST(RecoveryFile, WithoutAFolderKeepsNothingAndNeverWritesToTheCurrentDirectory)
{
    QTemporaryDir current;
    const QString before = QDir::currentPath();
    // The current directory is switched to an empty temporary folder so that any stray file would
    // show up there, and it is restored at the end.
    QDir::setCurrent(current.path());
    // With an empty folder path, Keep fails and Read finds nothing.
    RecoveryFile file{QString()};
    EXPECT_FALSE(file.Keep({ComposeKind::Reply, 1, QStringLiteral("s"), QStringLiteral("t")}));
    EXPECT_FALSE(file.Read());
    EXPECT_TRUE(QDir(current.path()).entryList(QDir::Files).isEmpty());
    QDir::setCurrent(before);
}

class ComposerStopTest : public SyncTest {
protected:
    ComposerStopTest()
    {
        root_ = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Исходная тема"), QStringLiteral("текст"));
        CopyForumToLocal();
    }
    // The recovery file sits in the folder given by settings_.DBPath.
    [[nodiscard]] RecoveryFile Recovery() const { return RecoveryFile(settings_.DBPath); }
    void Stop(const QString& subject, const QString& text)
    {
        // The composition is queued with its third field true, which the tests expect to end the
        // command as Stopped.
        ui_.QueueComposed(ScriptedUiHost::Composed{subject, text, true});
    }

    Drafts drafts_{settings_, cdm_, ui_, ui_, activity_, engine_, board_};
    int root_ = 0;
};

TEST_F(ComposerStopTest, AStopStoresWhatTheComposerHoldsAsADraftWithoutBuildingThePage)
{
    // A reply and a new theme are both stopped, and each must be stored as a draft with IsAnswer
    // set.
    const struct {
        const char* name;
        std::function<DraftResult(Drafts&)> command;
    } commands[] = {
        {"reply", [this](Drafts& d) { return d.ReplyToMessage(root_); }},
        {"new theme", [](Drafts& d) { return d.AddTheme(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        board_.Builds.clear();
        Stop(QStringLiteral("Прерванное ") + QString::fromLatin1(c.name), QStringLiteral("написанное"));
        const DraftResult result = c.command(drafts_);
        EXPECT_EQ(result.Outcome, DraftOutcome::Stopped);
        const std::optional<StoredMessage> stored = DraftStore(cdm_).Read(result.Id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Subj, QStringLiteral("Прерванное ") + QString::fromLatin1(c.name));
        EXPECT_EQ(stored->Text, QStringLiteral("написанное"));
        EXPECT_TRUE(stored->IsAnswer);
        EXPECT_TRUE(board_.Builds.empty()) << "the program is ending";
        EXPECT_FALSE(QFile::exists(Recovery().Path())) << "stored: nothing left to recover";
        EXPECT_EQ(activity_.Current(), Activity::Idle);
    }

    // An existing unsent message -40 is edited and stopped, and the stop overwrites its text in
    // place.
    AddUnsent(-40, root_, root_, QStringLiteral("Черновик"), QStringLiteral("старый"), QDateTime::currentDateTime());
    board_.Builds.clear();
    Stop(QStringLiteral("Черновик"), QStringLiteral("новый"));
    EXPECT_EQ(drafts_.EditUnsentMessage(-40).Outcome, DraftOutcome::Stopped);
    EXPECT_EQ(DraftStore(cdm_).Read(-40)->Text, QStringLiteral("новый"));
    EXPECT_TRUE(board_.Builds.empty());
}

TEST_F(ComposerStopTest, WhatCannotBeStoredAtAStopIsOfferedBackAtTheNextStart)
{
    // The zero-width space makes storing this text refused, so the composition goes to the
    // recovery file instead.
    const QString text = QStringLiteral("пробел\u200Bнулевой");
    Stop(QStringLiteral("Ответ"), text);
    // Comparing LocalIds before and after proves that no row was added.
    const QList<int> before = LocalIds();
    EXPECT_EQ(drafts_.ReplyToMessage(root_).Outcome, DraftOutcome::Stopped);
    EXPECT_EQ(LocalIds(), before) << "refused: nothing stored";
    const HeldComposition held{ComposeKind::Reply, root_, QStringLiteral("Ответ"), text};
    EXPECT_EQ(Recovery().Read(), held) << "kept for the next start";

    // The next start: the member opens it again, removes the character and confirms.
    Drafts next{settings_, cdm_, ui_, ui_, activity_, engine_, board_};
    // A fresh Drafts stands for the next start. Yes accepts the offer, and the queued composition,
    // without the zero-width space, is what the member confirms.
    ui_.QueueAnswer(UiHost::Button::Yes);
    ui_.QueueComposed(ScriptedUiHost::Composed{QStringLiteral("Ответ"), QStringLiteral("пробел нулевой")});
    const DraftResult reopened = next.OfferRecovered();
    ASSERT_EQ(reopened.Outcome, DraftOutcome::Stored);
    // A single Yes/No box names the kept subject in guillemets.
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes().back().buttons, UiHost::Buttons::YesNo);
    EXPECT_TRUE(ui_.Boxes().back().text.contains(QStringLiteral("«Ответ»")));
    const ScriptedUiHost::Composition& composition = ui_.Compositions().back();
    EXPECT_EQ(composition.SourceId, root_) << "a reply to the same message";
    EXPECT_EQ(composition.Subject, QStringLiteral("Ответ"));
    // The composer reopens with the kept text, zero-width space included.
    EXPECT_EQ(composition.Text, text);
    EXPECT_EQ(DraftStore(cdm_).Read(reopened.Id)->Text, QStringLiteral("пробел нулевой"));
    EXPECT_FALSE(QFile::exists(Recovery().Path()));
    // The file was removed after storing, so a second offer is NotAllowed.
    EXPECT_EQ(next.OfferRecovered().Outcome, DraftOutcome::NotAllowed) << "offered once";
}

TEST_F(ComposerStopTest, AnOfferDeclinedOrAReplyWhoseMessageIsGoneLosesNothingUnasked)
{
    // No local message has id 999999, so the kept reply has nothing to attach to.
    ASSERT_TRUE(Recovery().Keep({ComposeKind::Reply, 999999, QStringLiteral("Сирота"), QStringLiteral("текст")}));
    ui_.QueueAnswer(UiHost::Button::Yes);
    // nullopt means the composer is closed without confirming, so the outcome is Cancelled.
    ui_.QueueComposed(std::nullopt);
    EXPECT_EQ(drafts_.OfferRecovered().Outcome, DraftOutcome::Cancelled);
    EXPECT_EQ(ui_.Compositions().back().SourceId, 0) << "its message is gone: a new theme keeps the text";
    EXPECT_EQ(ui_.Compositions().back().Text, QStringLiteral("текст"));

    ASSERT_TRUE(Recovery().Keep({ComposeKind::NewTheme, 0, QStringLiteral("Лишнее"), QStringLiteral("x")}));
    const size_t opened = ui_.Compositions().size();
    // Answering No opens no composer, and the file is removed.
    ui_.QueueAnswer(UiHost::Button::No);
    EXPECT_EQ(drafts_.OfferRecovered().Outcome, DraftOutcome::Cancelled);
    EXPECT_EQ(ui_.Compositions().size(), opened);
    EXPECT_FALSE(QFile::exists(Recovery().Path())) << "the member said to let it go";
}

} // namespace
