/*
 * Tests the Drafts commands: replying, adding a theme, editing and deleting unsent messages. They
 * run over the sync fixture, the forum emulator, and a scripted composer whose answers are queued
 * before each call. Drafts are stored under negative ids and checked through DraftStore, the page
 * rebuilds recorded by the board, and the activity before and after each command. Refreshing then
 * posts the drafts and renumbers them to the server's ids. Separate cases cover refusals for text
 * outside the forum's encoding, deletion of a whole subtree as one unit, commands made during a
 * running refresh, online sending, and drafts whose post answer was lost.
 */
#include "SyncFixture.h"

#include "core/store/Common.h"
#include "core/store/DraftStore.h"
#include "core/sync/Drafts.h"
#include "core/text/Windows1251.h"

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Dereferences the optional result, so callers pass only text the encoding can represent. The
// Cyrillic bytes then appear raw in the expected form bodies.
QByteArray Cp(const QString& text)
{
    return *win1251::Encode(text);
}

// The body of a post without its closing request stamp, which must be digits only, and without
// the one zero byte the transport sends after every body.
QByteArray WithoutStamp(const QByteArray& body)
{
    EXPECT_TRUE(body.endsWith('\0'));
    const QByteArray text = body.chopped(1);
    // The last '&' splits off the stamp. For example, "A=1&B=2&12345" gives the stamp "12345" and
    // returns "A=1&B=2".
    const qsizetype last = text.lastIndexOf('&');
    const QByteArray stamp = text.mid(last + 1);
    EXPECT_FALSE(stamp.isEmpty());
    for (const char c : stamp)
        EXPECT_TRUE(c >= '0' && c <= '9') << stamp.toHex().constData();
    return text.left(last);
}

// The drafts over the synchronisation and the forum emulator, written through the scripted
// composer.
class DraftsTest : public SyncTest {
protected:
    DraftsTest()
    {
        // Every test starts with one theme on the forum and its copy stored locally, with root_
        // holding its id.
        root_ = forum_.AddTheme(QStringLiteral("ivan"), QStringLiteral("Исходная тема"), QStringLiteral("Исходный\r\nтекст"));
        CopyForumToLocal();
    }

    [[nodiscard]] std::optional<StoredMessage> Row(int id) { return DraftStore(cdm_).Read(id); }
    [[nodiscard]] int Parent(int id)
    {
        return Value(QStringLiteral("select parent_id from messages where id = %1").arg(id)).toInt();
    }
    // Queues one answer for the next composer that Drafts opens. Queued answers are used in order.
    void Write(const QString& subject, const QString& text) { ui_.QueueComposed(ScriptedUiHost::Composed{subject, text}); }

    // Built from the base fixture's members, which are constructed before this one.
    Drafts drafts_{settings_, cdm_, ui_, ui_, activity_, engine_, board_};
    int root_ = 0;
};

TEST_F(DraftsTest, AReplyIsStoredUnsentUnderTheNextNegativeNumberAndThePageShowsIt)
{
    // An existing draft at -5 makes the next number -6.
    AddUnsent(-5, root_, root_, QStringLiteral("старый"), QString(), QDateTime::currentDateTime().addDays(-1));
    std::optional<Activity> whileOpen;
    // Records the activity while the composer is open. It must be Composing then and return to
    // Idle afterwards.
    ui_.WhileComposing([&] { whileOpen = activity_.Current(); });
    Write(QStringLiteral("Ответ"), QStringLiteral("<B>жирный</B> 5 €"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    const DraftResult result = drafts_.ReplyToMessage(root_);

    ASSERT_EQ(result.Outcome, DraftOutcome::Stored);
    EXPECT_EQ(result.Id, -6);
    EXPECT_EQ(whileOpen, Activity::Composing);
    EXPECT_EQ(activity_.Current(), Activity::Idle);
    ASSERT_EQ(ui_.Compositions().size(), 1u);
    const ScriptedUiHost::Composition& opened = ui_.Compositions().front();
    EXPECT_EQ(opened.SourceId, root_);
    EXPECT_EQ(opened.Subject, QStringLiteral("Исходная тема")) << "no prefix is added";
    EXPECT_EQ(opened.Text, QString());
    EXPECT_EQ(opened.SourceText, QStringLiteral("Исходный\r\nтекст"));

    const std::optional<StoredMessage> row = Row(-6);
    ASSERT_TRUE(row);
    EXPECT_EQ(Parent(-6), root_);
    EXPECT_EQ(row->ThemeId, root_);
    EXPECT_EQ(row->Author, QStringLiteral("demo"));
    EXPECT_EQ(row->Subj, QStringLiteral("Ответ"));
    EXPECT_EQ(row->Text, QStringLiteral("<B>жирный</B> 5 €"));
    EXPECT_TRUE(row->IsAnswer);
    // A stored draft is marked as read.
    EXPECT_EQ(Value(QStringLiteral("select readed from messages where id = -6")).toString(), QStringLiteral("T"));
    EXPECT_GE(row->Date, before);
    EXPECT_LE(row->Date, QDateTime::currentDateTime());
    // The page is rebuilt once, on the new draft's id.
    EXPECT_EQ(board_.Builds, std::vector<int>{-6});
}

TEST_F(DraftsTest, ReplyRunsWhileIdleOrOverSearchResultsAndComesBackToThatState)
{
    const struct {
        const char* name;
        Activity before;
        DraftOutcome outcome;
    } cases[] = {
        {"idle", Activity::Idle, DraftOutcome::Stored},
        {"search results", Activity::SearchResults, DraftOutcome::Stored},
        {"single theme", Activity::SingleTheme, DraftOutcome::NotAllowed},
        {"composing", Activity::Composing, DraftOutcome::NotAllowed},
        {"loading", Activity::Loading, DraftOutcome::NotAllowed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replying is allowed only from idle or over search results. In every case the activity
        // afterwards equals the one before.
        activity_.Set(c.before);
        const size_t opened = ui_.Compositions().size();
        Write(QStringLiteral("Ответ"), QString());
        EXPECT_EQ(drafts_.ReplyToMessage(root_).Outcome, c.outcome);
        EXPECT_EQ(activity_.Current(), c.before);
        // The composer opens only when the reply is allowed.
        EXPECT_EQ(ui_.Compositions().size(), opened + (c.outcome == DraftOutcome::Stored ? 1 : 0));
        activity_.Set(Activity::Idle);
    }
}

TEST_F(DraftsTest, CancellingStoresNothingAndOnlyTheEditRebuildsThePage)
{
    AddUnsent(-1, root_, root_, QStringLiteral("черновик"), QStringLiteral("текст"), QDateTime::currentDateTime());
    const QList<int> before = LocalIds();

    // A queued nullopt makes the composer close without saving.
    ui_.QueueComposed(std::nullopt);
    EXPECT_EQ(drafts_.ReplyToMessage(root_).Outcome, DraftOutcome::Cancelled);
    ui_.QueueComposed(std::nullopt);
    EXPECT_EQ(drafts_.AddTheme().Outcome, DraftOutcome::Cancelled);
    // Cancelling a reply or a new theme builds no page. Cancelling an edit still rebuilds the page
    // once with 0.
    EXPECT_TRUE(board_.Builds.empty());
    ui_.QueueComposed(std::nullopt);
    EXPECT_EQ(drafts_.EditUnsentMessage(-1).Outcome, DraftOutcome::Cancelled);
    EXPECT_EQ(board_.Builds, std::vector<int>{0});

    EXPECT_EQ(LocalIds(), before);
    EXPECT_EQ(Row(-1)->Subj, QStringLiteral("черновик"));
    EXPECT_EQ(activity_.Current(), Activity::Idle);
}

TEST_F(DraftsTest, ANewThemeIsItsOwnThemeUnderTheNextNegativeNumber)
{
    // A draft theme at -5 that is its own theme, with parent 0.
    AddUnsent(-5, 0, -5, QStringLiteral("старая"), QString(), QDateTime::currentDateTime().addDays(-1));
    Write(QString(), QString());

    const DraftResult result = drafts_.AddTheme();

    ASSERT_EQ(result.Outcome, DraftOutcome::Stored);
    EXPECT_EQ(result.Id, -6);
    const std::optional<StoredMessage> row = Row(-6);
    ASSERT_TRUE(row);
    EXPECT_EQ(Parent(-6), 0);
    EXPECT_EQ(row->ThemeId, -6);
    EXPECT_EQ(row->Subj, QStringLiteral(" ")) << "an empty subject is stored as a blank";
    EXPECT_EQ(row->Text, QString());
    // A new theme opens the composer with no source message and no text to quote.
    EXPECT_EQ(ui_.Compositions().front().SourceId, 0);
    EXPECT_FALSE(ui_.Compositions().front().SourceText);
    EXPECT_EQ(board_.Builds, std::vector<int>{-6});
    EXPECT_EQ(activity_.Current(), Activity::Idle);

    activity_.Set(Activity::SearchResults);
    // Search results allow a reply but not a new theme.
    EXPECT_EQ(drafts_.AddTheme().Outcome, DraftOutcome::NotAllowed) << "a new theme only from idle";
}

TEST_F(DraftsTest, AnEditChangesSubjectAndTextAndMovesTheDateToTheEdit)
{
    const QDateTime written = QDateTime::currentDateTime().addDays(-2);
    AddUnsent(-1, root_, root_, QStringLiteral("было"), QStringLiteral("<I>старый</I>"), written);
    Write(QStringLiteral("стало"), QStringLiteral("новый"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // An edit opens the composer on the draft itself, with its subject and text filled in.
    EXPECT_EQ(drafts_.EditUnsentMessage(-1).Outcome, DraftOutcome::Stored);

    const ScriptedUiHost::Composition& opened = ui_.Compositions().front();
    EXPECT_EQ(opened.SourceId, -1);
    EXPECT_EQ(opened.Subject, QStringLiteral("было"));
    EXPECT_EQ(opened.Text, QStringLiteral("<I>старый</I>"));
    EXPECT_EQ(opened.SourceText, QStringLiteral("<I>старый</I>")) << "the quote button quotes the message itself";
    const std::optional<StoredMessage> row = Row(-1);
    EXPECT_EQ(row->Subj, QStringLiteral("стало"));
    EXPECT_EQ(row->Text, QStringLiteral("новый"));
    // The date moves to the time of the edit instead of keeping the written date two days back.
    EXPECT_GE(row->Date, before);
    EXPECT_TRUE(row->IsAnswer);
    // An edit rebuilds the page with 0, not with the draft's id.
    EXPECT_EQ(board_.Builds, std::vector<int>{0});

    // A positive id is a sent message, so it is refused before any composer opens.
    EXPECT_EQ(drafts_.EditUnsentMessage(root_).Outcome, DraftOutcome::Gone) << "a sent message cannot be edited";
    EXPECT_EQ(ui_.Compositions().size(), 1u);
}

TEST_F(DraftsTest, WhatCannotBeSentKeepsTheComposerOpenWithTheReasonAndNothingIsLost)
{
    // Built from UTF-8 bytes; the refusal names it as U+1F600.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        QString login;
        QString subject;
        QString text;
        QString refusal;
    } cases[] = {
        {"sharp s in the subject", QStringLiteral("demo"), QStringLiteral("Strasse ẞ"), QStringLiteral("т"),
         QStringLiteral("Символы, которых нет в кодировке форума (замените или удалите их):\n"
                        "в теме: U+1E9E «ẞ», символ 9")},
        {"emoji in the text", QStringLiteral("demo"), QStringLiteral("Тема"), QStringLiteral("смайл ") + emoji,
         QStringLiteral("Символы, которых нет в кодировке форума (замените или удалите их):\n"
                        "в тексте: U+1F600 «")
             + emoji + QStringLiteral("», строка 1, символ 7")},
        {"login longer than the author column", QString(51, QLatin1Char('w')), QStringLiteral("Тема"), QString(),
         QStringLiteral("Имя участника длиннее 50 символов: исправьте его в настройках.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.Login = c.login;
        const size_t opened = ui_.Compositions().size();
        const QList<int> before = LocalIds();
        Write(c.subject, c.text);
        // A refusal keeps the composer open and asks again. This second answer closes it, so the
        // outcome is Cancelled with exactly one composer opened.
        ui_.QueueComposed(std::nullopt);
        EXPECT_EQ(drafts_.ReplyToMessage(root_).Outcome, DraftOutcome::Cancelled);
        ASSERT_EQ(ui_.Compositions().size(), opened + 1);
        EXPECT_EQ(ui_.Compositions().back().Refusals, std::vector<QString>{c.refusal});
        EXPECT_EQ(LocalIds(), before) << "no silent replacement is stored";
    }

    // Corrected, the same composer keeps it.
    settings_.Login = QStringLiteral("demo");
    // Two answers for one composer. The first is refused; the second, with the sharp s replaced,
    // is stored, and its euro sign passes.
    Write(QStringLiteral("Strasse ẞ"), QString());
    Write(QStringLiteral("Strasse SS"), QStringLiteral("цена 5 €"));
    const DraftResult stored = drafts_.ReplyToMessage(root_);
    ASSERT_EQ(stored.Outcome, DraftOutcome::Stored);
    // The single refusal shows that both answers went through the same composer.
    EXPECT_EQ(ui_.Compositions().back().Refusals.size(), 1u);
    EXPECT_EQ(Row(stored.Id)->Subj, QStringLiteral("Strasse SS"));
    EXPECT_EQ(Row(stored.Id)->Text, QStringLiteral("цена 5 €"));
}

TEST_F(DraftsTest, DeleteTakesThreeGenerationsOrNothing)
{
    const struct {
        const char* name;
        bool failHalfWay;
    } cases[] = {
        {"deleted", false},
        {"refused half-way", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no drafts, so it does not see the previous case's rows.
        Exec(QStringLiteral("delete from messages where id < 0"));
        AddUnsent(-1, root_, root_, QStringLiteral("1"), QString(), QDateTime::currentDateTime());
        // -1, -2 and -3 form three generations under root_. -4 sits beside them and must survive
        // in both cases.
        AddUnsent(-2, -1, root_, QStringLiteral("2"), QString(), QDateTime::currentDateTime());
        AddUnsent(-3, -2, root_, QStringLiteral("3"), QString(), QDateTime::currentDateTime());
        AddUnsent(-4, root_, root_, QStringLiteral("beside"), QString(), QDateTime::currentDateTime());
        if (c.failHalfWay) {
            // The two deepest go first; the root of the tree is refused.
            Exec(QStringLiteral("create exception draft_kept 'kept'"));
            Exec(QStringLiteral("create trigger draft_keep for messages active before delete position 9 as "
                                "begin if (old.id = -1) then exception draft_kept; end"));
        }
        ui_.ClearBoxes();
        board_.Builds.clear();

        const DraftResult result = drafts_.DeleteUnsentMessage(-1);

        // A refusal part-way leaves all three rows, so the subtree is deleted as one unit or not
        // at all.
        EXPECT_EQ(result.Outcome, c.failHalfWay ? DraftOutcome::Failed : DraftOutcome::Stored);
        const qlonglong left = Value(QStringLiteral("select count(*) from messages where id in (-1, -2, -3)")).toLongLong();
        EXPECT_EQ(left, c.failHalfWay ? 3 : 0);
        EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id in (-4, %1)").arg(root_)).toInt(), 2);
        EXPECT_EQ(ui_.Texts(), c.failHalfWay ? std::vector<QString>{QStringLiteral("Сообщение НЕ удалено! Попробуйте еще раз.")}
                                             : std::vector<QString>{});
        // The page is rebuilt with 0 whether the deletion succeeds or fails.
        EXPECT_EQ(board_.Builds, std::vector<int>{0});
    }
    // A positive id is a sent message and is left in place.
    EXPECT_EQ(drafts_.DeleteUnsentMessage(root_).Outcome, DraftOutcome::Gone) << "a sent message stays";
    EXPECT_TRUE(Row(root_));
}

TEST_F(DraftsTest, DeleteAndEditWaitForARunningRefresh)
{
    AddUnsent(-1, root_, root_, QStringLiteral("в пути"), QStringLiteral("текст"), QDateTime::currentDateTime());
    std::optional<DraftOutcome> deleted;
    std::optional<DraftOutcome> edited;
    // Runs while the refresh processes events, so both commands meet a refresh in progress.
    ui_.AtNextEvents([&] {
        deleted = drafts_.DeleteUnsentMessage(-1).Outcome;
        edited = drafts_.EditUnsentMessage(-1).Outcome;
    });

    EXPECT_TRUE(engine_.RefreshMessages());

    EXPECT_EQ(deleted, DraftOutcome::RefreshRunning);
    EXPECT_EQ(edited, DraftOutcome::RefreshRunning);
    EXPECT_TRUE(ui_.Compositions().empty());
    // The post went through and its renumbering stands.
    ASSERT_EQ(CountRequests("post_message.pl"), 1);
    EXPECT_FALSE(Row(-1));
    // The emulator gives the posted draft the id right after root_.
    const int posted = root_ + 1;
    ASSERT_TRUE(forum_.Message(posted));
    EXPECT_EQ(forum_.Message(posted)->subject, QStringLiteral("в пути"));
    ASSERT_TRUE(Row(posted));
    // After renumbering, the stored row is no longer an unsent answer and keeps root_ as its
    // parent.
    EXPECT_FALSE(Row(posted)->IsAnswer);
    EXPECT_EQ(Parent(posted), root_);
}

TEST_F(DraftsTest, WrittenDraftsArriveAtTheForumAsPostedRenumberedAndSent)
{
    Write(QStringLiteral("Ответ, с запятой"), QStringLiteral("<B>жирный</B>\r\nвторая & 100%"));
    const int reply = drafts_.ReplyToMessage(root_).Id;
    Write(QStringLiteral("Новая тема"), QString());
    const int theme = drafts_.AddTheme().Id;
    Write(QStringLiteral("Черновик"), QStringLiteral("до правки"));
    const int edited = drafts_.ReplyToMessage(root_).Id;
    Write(QStringLiteral("Удалить"), QStringLiteral("не нужен"));
    const int deleted = drafts_.ReplyToMessage(root_).Id;
    // Drafts made from an empty start are numbered -1, -2, -3, -4 in the order they are written.
    EXPECT_EQ((QList<int>{reply, theme, edited, deleted}), (QList<int>{-1, -2, -3, -4}));
    Write(QStringLiteral("Правка"), QStringLiteral("исправлено"));
    EXPECT_EQ(drafts_.EditUnsentMessage(edited).Outcome, DraftOutcome::Stored);
    EXPECT_EQ(drafts_.DeleteUnsentMessage(deleted).Outcome, DraftOutcome::Stored);

    EXPECT_TRUE(engine_.RefreshMessages());

    EXPECT_TRUE(ui_.Boxes().empty());
    const auto posts = RequestsTo("post_message.pl");
    // Three posts; the deleted draft never goes out.
    ASSERT_EQ(posts.size(), 3u);
    const QByteArray root = QByteArray::number(root_);
    // Spaces become '+', the comma %2C, '<' %3C, '/' %2F, '&' %26, '%' %25 and CRLF %0D%0A.
    // Cyrillic goes as raw Windows-1251 bytes.
    const QByteArray replyBody = "USER=demo&PASSWORD=demo&REPLYTO_ID=" + root + "&SUBJ=" + Cp(QStringLiteral("Ответ"))
                               + "%2C+" + Cp(QStringLiteral("с")) + "+" + Cp(QStringLiteral("запятой")) + "&TEXT=%3CB%3E"
                               + Cp(QStringLiteral("жирный")) + "%3C%2FB%3E%0D%0A" + Cp(QStringLiteral("вторая"))
                               + "+%26+100%25";
    // A new theme sends REPLYTO_ID=0, and with empty text it carries no TEXT field.
    const QByteArray themeBody = "USER=demo&PASSWORD=demo&REPLYTO_ID=0&SUBJ=" + Cp(QStringLiteral("Новая")) + "+"
                               + Cp(QStringLiteral("тема"));
    const QByteArray editedBody = "USER=demo&PASSWORD=demo&REPLYTO_ID=" + root + "&SUBJ="
                                + Cp(QStringLiteral("Правка")) + "&TEXT=" + Cp(QStringLiteral("исправлено"));
    std::vector<QByteArray> bodies;
    for (const auto& post : posts)
        bodies.push_back(WithoutStamp(post.body));
    // Both lists are sorted because the order of the posts is not asserted.
    std::sort(bodies.begin(), bodies.end());
    std::vector<QByteArray> expected{replyBody, themeBody, editedBody};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bodies, expected);

    // No negative id and no unsent mark is left after the refresh.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where id < 0 or is_answer = 'T'")).toInt(), 0);
    for (const emulator::ForumMessage& message : forum_.Messages()) {
        if (message.id == root_)
            continue;
        EXPECT_NE(message.subject, QStringLiteral("Удалить")) << "a deleted draft never arrives";
        const std::optional<StoredMessage> row = Row(message.id);
        ASSERT_TRUE(row) << message.id;
        EXPECT_FALSE(row->IsAnswer);
        EXPECT_EQ(row->Subj, message.subject);
        EXPECT_EQ(row->Text, message.text);
        EXPECT_EQ(Parent(message.id), message.parentId);
    }
    // The root plus the three posted drafts.
    EXPECT_EQ(forum_.Messages().size(), 4u);
}

TEST_F(DraftsTest, OnlineDraftsAreSentAtOnceAndTheActivityComesBack)
{
    // Online mode posts each stored draft before the command returns.
    settings_.Online = true;
    const struct {
        const char* name;
        Activity before;
        bool theme;
    } cases[] = {
        {"reply from idle", Activity::Idle, false},
        {"reply from search results", Activity::SearchResults, false},
        {"new theme", Activity::Idle, true},
    };
    int posts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        activity_.Set(c.before);
        Write(QString::fromLatin1(c.name), QStringLiteral("сразу"));
        const DraftResult result = c.theme ? drafts_.AddTheme() : drafts_.ReplyToMessage(root_);
        ASSERT_EQ(result.Outcome, DraftOutcome::Stored);
        EXPECT_EQ(CountRequests("post_message.pl"), ++posts);
        EXPECT_FALSE(Row(result.Id)) << "renumbered to the server's number before the command ends";
        EXPECT_EQ(forum_.Messages().back().subject, QString::fromLatin1(c.name));
        EXPECT_EQ(forum_.Messages().back().parentId, c.theme ? 0 : root_);
        ASSERT_FALSE(board_.Builds.empty());
        EXPECT_EQ(board_.Builds.back(), forum_.Messages().back().id) << "the page picks it under the server's number";
        // The activity returns to the state it was in before the command.
        EXPECT_EQ(activity_.Current(), c.before);
        activity_.Set(Activity::Idle);
    }
    // No row is left marked as an unsent answer once every draft has been sent online.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 0);
}

} // namespace

// A deleted draft takes its "sent, answer lost" mark with it, and a new draft never takes the
// number of a mark: it can be edited and goes at the next refresh.
TEST_F(DraftsTest, ADeletedDraftTakesItsLostAnswerMarkWithIt)
{
    const int root = root_;
    // The post goes, its answer is lost, and the download after it does not come whole: the mark stays.
    AddUnsent(-1, root, root, QStringLiteral("Первый"), QStringLiteral("раз"), QDateTime::currentDateTime().addSecs(-120));
    // The post is accepted but the connection drops before the answer. The download after it is
    // refused once with 500, so the refresh ends with the lost-answer mark still in place.
    server_.InjectFault("/cgi-bin/board/client/post_message.pl", {emulator::FaultKind::AcceptThenDrop, 0, 0, {}, {}, 1});
    server_.InjectFault("/cgi-bin/board/client/get_messages.pl", {emulator::FaultKind::Refusal, 500, 0, {}, {}, 1});
    (void)engine_.RefreshMessages();
    ASSERT_EQ(Value(QStringLiteral("select count(*) from unanswered_posts where message_id = -1")).toInt(), 1);
    ui_.ClearBoxes();

    Drafts& drafts = drafts_;
    EXPECT_EQ(drafts.DeleteUnsentMessage(-1).Outcome, DraftOutcome::Stored);
    // Deleting the draft removes its row in unanswered_posts too.
    EXPECT_EQ(Value(QStringLiteral("select count(*) from unanswered_posts")).toInt(), 0);

    // A new reply, then an edit of it: accepted, stored.
    Write(QStringLiteral("Второй"), QStringLiteral("текст"));
    // The new reply is stored and then edited without any message box.
    const DraftResult reply = drafts.ReplyToMessage(root);
    ASSERT_EQ(reply.Outcome, DraftOutcome::Stored);
    Write(QStringLiteral("Второй"), QStringLiteral("текст, исправленный"));
    EXPECT_EQ(drafts.EditUnsentMessage(reply.Id).Outcome, DraftOutcome::Stored);
    EXPECT_TRUE(ui_.Boxes().empty());

    server_.ClearRequests();
    EXPECT_TRUE(engine_.RefreshMessages());
    const auto posts = RequestsTo("post_message.pl");
    ASSERT_EQ(posts.size(), 1u);
    // One post goes out, for the new reply under root, while the deleted draft is not posted
    // again.
    EXPECT_TRUE(posts[0].body.contains("REPLYTO_ID=" + QByteArray::number(root)));
    int second = 0;
    int first = 0;
    for (const emulator::ForumMessage& m : forum_.Messages()) {
        second += m.subject == QStringLiteral("Второй");
        first += m.subject == QStringLiteral("Первый");
    }
    // Each subject appears once on the forum: the first post had arrived despite the lost answer,
    // and the second is posted only once.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from messages where is_answer = 'T'")).toInt(), 0);
}

namespace {

// A draft whose post went out and whose answer was lost cannot be edited: the member learns it
// before the composer opens, and the stored text stays as it was.
TEST_F(DraftsTest, EditingADraftWhosePostAnswerWasLostIsRefusedBeforeTheComposerOpens)
{
    AddUnsent(-1, root_, root_, QStringLiteral("Отправленный"), QStringLiteral("текст"),
              QDateTime::currentDateTime().addSecs(-60));
    // Marks -1 as a post that went out above root_ and got no answer.
    Exec(QStringLiteral("insert into unanswered_posts(message_id, sent_above_id) values (-1, %1)").arg(root_));
    Write(QStringLiteral("Отправленный"), QStringLiteral("переписанный текст"));

    const DraftResult result = drafts_.EditUnsentMessage(-1);

    EXPECT_EQ(result.Outcome, DraftOutcome::AnswerLost);
    EXPECT_TRUE(ui_.Compositions().empty()) << "the composer never opened";
    ASSERT_EQ(ui_.Texts().size(), 1u);
    // The member is told that the server's answer did not arrive.
    EXPECT_TRUE(ui_.Texts().front().contains(QStringLiteral("ответ сервера не пришёл")));
    // The stored text stays as it was; the queued rewrite is never used.
    EXPECT_EQ(Row(-1)->Text, QStringLiteral("текст"));
    EXPECT_EQ(activity_.Current(), Activity::Idle);
}

} // namespace
