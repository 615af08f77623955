/*
 * Runs the composer commands against the message store: reply, new theme, edit and delete of an
 * unsent message, and reopening a recovered composition. Each command first refuses while a
 * refresh runs or when the current activity does not allow it. The compose commands hold the
 * Composing activity while Compose runs the window. Compose wraps the request's callbacks: Accept
 * stores the text in one committed unit through StoreAndCommit, Hold rewrites the recovery file,
 * and Stopped notes that the program is ending. After storing, an online client starts an exchange
 * and the board page is rebuilt.
 */
#include "core/sync/Drafts.h"

#include "core/app/AppInfo.h"
#include "core/errors/Error.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/DraftCheck.h"
#include "core/store/UnansweredPosts.h"
#include "core/store/UnitOfWork.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncEngine.h"
#include "core/ui/ComposerHost.h"
#include "core/ui/Prompts.h"
#include "core/work/Activity.h"
#include "core/work/ActivityScope.h"

namespace brevanto {

namespace {

const QString kNotDeleted = QStringLiteral("Сообщение НЕ удалено! Попробуйте еще раз.");
// Shown on its own before the edit window opens, and with an added hint as a refusal inside it.
const QString kAnswerLost = QStringLiteral("Сообщение уже отправлялось на форум, но ответ сервера не пришёл; изменить "
                                           "его можно будет после следующего обновления.");

QString NotStoredText(const QString& reason)
{
    // The reason is the message that CommitUnit brought back from the failed unit.
    return QStringLiteral("Сообщение не сохранено: %1\nНажмите «ОК» ещё раз или «Отмена».").arg(reason);
}

} // namespace

Drafts::Drafts(ClientSettings& settings, TCDM& cdm, ComposerHost& composer, Prompts& prompts, ActivityState& activity,
               SyncEngine& engine, SyncBoard& board)
    : settings_(settings)
    , cdm_(cdm)
    , composer_(composer)
    , prompts_(prompts)
    , activity_(activity)
    , engine_(engine)
    , board_(board)
    , store_(cdm)
{
}

QString Drafts::RefreshRunningText()
{
    return QStringLiteral("Идёт обновление сообщений. Повторите команду, когда оно закончится.");
}

bool Drafts::RefreshRunning() const
{
    return engine_.Refreshing().Running();
}

// Empty means the text may be stored. A running refresh is checked first, ahead of DraftRefusal's
// checks of login, subject and text, and its message tells the member that the written text stays.
QString Drafts::Refusal(const QString& subject, const QString& text) const
{
    if (RefreshRunning())
        return QStringLiteral("Идёт обновление сообщений. Дождитесь его окончания и нажмите «ОК» ещё раз: "
                              "написанное не потеряется.");
    return DraftRefusal(settings_.Login, subject, text);
}

// Built anew on each call from the current DBPath, so it always points into the database folder
// set at that moment.
RecoveryFile Drafts::Recovery() const
{
    return RecoveryFile(settings_.DBPath);
}

// Sets kept once the caller's Accept has returned an empty refusal, meaning the text was stored.
// The Stopped callback records that the program is ending with the window open.
bool Drafts::Compose(ComposeRequest& request, DraftResult& result)
{
    bool stopped = false;
    bool kept = false;
    // The original Accept is copied out before request.Accept is replaced, because the new lambda
    // calls it; calling request.Accept itself would recurse into the wrapper.
    const auto accept = request.Accept;
    request.Accept = [&accept, &kept](const QString& subject, const QString& text) {
        QString refusal = accept(subject, text);
        kept = refusal.isEmpty();
        return refusal;
    };
    // Kind and source are captured by value, and each call rebuilds the recovery file whole from
    // the window's current subject and text.
    request.Hold = [this, kind = request.Kind, source = request.SourceId](const QString& subject,
                                                                          const QString& text) {
        Recovery().Keep({kind, source, subject, text});
    };
    request.Stopped = [&stopped] { stopped = true; };
    const bool confirmed = composer_.ComposeMessage(request);
    // On a stop, the recovery file survives unless the text was already stored, so OfferRecovered
    // can bring back an unstored text. Returning false makes the callers skip their refresh and
    // page rebuild.
    if (stopped) {
        result.Outcome = DraftOutcome::Stopped;
        if (kept)
            Recovery().Remove();
        return false;
    }
    // Any ordinary close, whether stored or cancelled, drops the recovery file.
    Recovery().Remove();
    return confirmed;
}

template <class Step>
QString Drafts::StoreAndCommit(Step step)
{
    // CommitUnit rolls back on failure and returns the error message; an empty result tells the
    // composer the text is stored.
    const std::optional<QString> failure = CommitUnit(cdm_.itMain, step);
    return failure ? NotStoredText(*failure) : QString();
}

// PostedAs(5) giving 1200 builds the page at 1200. With no entry for 5, or offline, the page is
// built at 5.
int Drafts::OnPage(int id)
{
    // Sent at once, the message is on the page under the server's number.
    if (settings_.Online)
        return engine_.Posting().PostedAs(id).value_or(id);
    return id;
}

DraftResult Drafts::ReplyToMessage(int selectedId, const std::optional<HeldComposition>& reopened)
{
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    const Activity now = activity_.Current();
    // Replies are allowed from the idle view and from search results; a selected id of 0 means no
    // message is selected.
    if ((now != Activity::Idle && now != Activity::SearchResults) || selectedId == 0)
        return {DraftOutcome::NotAllowed};
    const std::optional<StoredMessage> source = store_.Read(selectedId);
    if (!source)
        return {DraftOutcome::Gone};

    // Accept captures result by reference and fills its Id; the outcome stays Cancelled unless
    // Compose and the steps below change it.
    DraftResult result{DraftOutcome::Cancelled};
    {
        // This scope closes at the end of the block, so the previous activity is back before
        // BuildPage runs.
        const ActivityScope composing(activity_, Activity::Composing, Restore::Previous);
        ComposeRequest request;
        request.Kind = ComposeKind::Reply;
        request.SourceId = selectedId;
        // A reopened composition supplies subject and text and is flagged Unsaved; otherwise the
        // reply starts with the source's subject and an empty body.
        request.Subject = reopened ? reopened->Subject : source->Subj;
        request.Text = reopened ? reopened->Text : QString();
        request.Unsaved = reopened.has_value();
        request.Hyphenation = settings_.Hyphenation;
        // SourceText reads the answered message anew at each call and gives nullopt once it is no
        // longer stored under that number.
        request.SourceText = [this, selectedId]() -> std::optional<QString> {
            const std::optional<StoredMessage> message = store_.Read(selectedId);
            return message ? std::optional<QString>(message->Text) : std::nullopt;
        };
        request.Accept = [&](const QString& subject, const QString& text) {
            if (QString refusal = Refusal(subject, text); !refusal.isEmpty())
                return refusal;
            // The message answered may have been sent and renumbered while the composer was open.
            const std::optional<StoredMessage> parent = store_.Read(selectedId);
            if (!parent)
                return QStringLiteral("Сообщение, на которое вы отвечаете, больше не хранится под прежним "
                                      "номером. Скопируйте текст, нажмите «Отмена» и ответьте заново.");
            return StoreAndCommit([&] {
                // The theme comes from the parent read at OK, not from the source read before the
                // window opened.
                result.Id = store_.InsertReply(selectedId, parent->ThemeId, settings_.Login,
                                               QDateTime::currentDateTime(), subject, text);
            });
        };
        if (!Compose(request, result))
            return result;
        result.Outcome = DraftOutcome::Stored;
        if (settings_.Online)
            engine_.RefreshMessages();
    }
    board_.BuildPage(OnPage(result.Id));
    return result;
}

DraftResult Drafts::AddTheme(const std::optional<HeldComposition>& reopened)
{
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    if (activity_.Current() != Activity::Idle)
        return {DraftOutcome::NotAllowed};

    DraftResult result{DraftOutcome::Cancelled};
    // There is no inner block here: Composing lasts through SendAndReceive and BuildPage, while a
    // reply or an edit ends it first.
    const ActivityScope composing(activity_, Activity::Composing, Restore::Idle);
    ComposeRequest request;
    request.Kind = ComposeKind::NewTheme;
    if (reopened) {
        request.Subject = reopened->Subject;
        request.Text = reopened->Text;
        request.Unsaved = true;
    }
    request.Hyphenation = settings_.Hyphenation;
    request.Accept = [&](const QString& subject, const QString& text) {
        if (QString refusal = Refusal(subject, text); !refusal.isEmpty())
            return refusal;
        return StoreAndCommit([&] {
            result.Id = store_.InsertTheme(settings_.Login, QDateTime::currentDateTime(), subject, text);
        });
    };
    if (!Compose(request, result))
        return result;
    result.Outcome = DraftOutcome::Stored;
    if (settings_.Online)
        engine_.SendAndReceive();
    board_.BuildPage(OnPage(result.Id));
    return result;
}

DraftResult Drafts::EditUnsentMessage(int id, const std::optional<HeldComposition>& reopened)
{
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    if (activity_.Current() != Activity::Idle || id == 0)
        return {DraftOutcome::NotAllowed};
    const std::optional<StoredMessage> message = store_.Read(id);
    // A message without IsAnswer is treated like a missing one and reports Gone.
    if (!message || !message->IsAnswer)
        return {DraftOutcome::Gone};
    // Said before the window opens, not after the member has reworked the text.
    if (UnansweredPosts(cdm_).Find(id)) {
        prompts_.ShowMessage(kAnswerLost);
        return {DraftOutcome::AnswerLost, id};
    }

    DraftResult result{DraftOutcome::Cancelled, id};
    {
        const ActivityScope composing(activity_, Activity::Composing, Restore::Idle);
        ComposeRequest request;
        request.Kind = ComposeKind::Edit;
        request.SourceId = id;
        request.Subject = reopened ? reopened->Subject : message->Subj;
        request.Text = reopened ? reopened->Text : message->Text;
        request.Unsaved = reopened.has_value();
        request.Hyphenation = settings_.Hyphenation;
        request.SourceText = [this, id]() -> std::optional<QString> {
            const std::optional<StoredMessage> stored = store_.Read(id);
            return stored ? std::optional<QString>(stored->Text) : std::nullopt;
        };
        request.Accept = [&](const QString& subject, const QString& text) {
            if (QString refusal = Refusal(subject, text); !refusal.isEmpty())
                return refusal;
            // Checked again at OK, because the message may have been sent or deleted while the
            // window was open.
            const std::optional<StoredMessage> current = store_.Read(id);
            if (!current || !current->IsAnswer)
                return QStringLiteral("Сообщение уже отправлено на форум, изменить его нельзя. Скопируйте текст, "
                                      "если он нужен, и нажмите «Отмена».");
            // The forum may hold it already: a changed text would no longer match its copy there
            // and would be posted a second time. Another program (brevanto-sync) may have posted it
            // while the window was open.
            if (UnansweredPosts(cdm_).Find(id))
                return kAnswerLost + QStringLiteral(" Скопируйте текст, если он нужен, и нажмите «Отмена».");
            return StoreAndCommit([&] { store_.Update(id, subject, text, QDateTime::currentDateTime()); });
        };
        // A false result from Compose does not return here: a cancel still falls through to
        // rebuild the page, and only Stopped skips that below.
        if (Compose(request, result)) {
            result.Outcome = DraftOutcome::Stored;
            if (settings_.Online)
                engine_.RefreshMessages();
        }
    }
    // The program is ending: the page is not built again.
    if (result.Outcome == DraftOutcome::Stopped)
        return result;
    // Rebuilt with 0, while a reply or a new theme builds the page at the new message.
    board_.BuildPage(0);
    return result;
}

DraftResult Drafts::OfferRecovered()
{
    RecoveryFile recovery = Recovery();
    const std::optional<HeldComposition> held = recovery.Read();
    // When the moment does not suit, the file is left in place; only an answer other than Yes
    // below removes it.
    if (!held || activity_.Current() != Activity::Idle || RefreshRunning())
        return {DraftOutcome::NotAllowed};
    const QString question
        = QStringLiteral("Когда программа завершилась в прошлый раз, в окне сообщения оставался несохранённый "
                         "текст (тема «%1»).\n\nОткрыть его снова? Если ответить «Нет», он будет удалён.")
              .arg(held->Subject.trimmed());
    if (prompts_.MessageBox(Prompts::BoxKind::Question, ApplicationTitle(), question, Prompts::Buttons::YesNo,
                            Prompts::Button::Yes)
        != Prompts::Button::Yes) {
        recovery.Remove();
        return {DraftOutcome::Cancelled};
    }
    // For the same command while its message is still there; otherwise nothing is lost as a new theme.
    const std::optional<StoredMessage> source = held->SourceId != 0 ? store_.Read(held->SourceId) : std::nullopt;
    if (held->Kind == ComposeKind::Reply && source)
        return ReplyToMessage(held->SourceId, held);
    // An edit reopens as an edit only while the message is still unsent and not awaiting a lost
    // answer. Otherwise, as with a reply whose target is gone, the text opens as a new theme. For
    // example, a held reply to 42, after 42 was renumbered, opens as a new theme.
    if (held->Kind == ComposeKind::Edit && source && source->IsAnswer && !UnansweredPosts(cdm_).Find(held->SourceId))
        return EditUnsentMessage(held->SourceId, held);
    return AddTheme(held);
}

DraftResult Drafts::DeleteUnsentMessage(int id)
{
    if (id == 0)
        return {DraftOutcome::NotAllowed};
    // A delete in the middle of a merge or of the posts would commit the one or roll the other back.
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    // Stored here means deleted; the outcome becomes Gone when the message is missing or already
    // sent.
    DraftResult result{DraftOutcome::Stored, id};
    try {
        const std::optional<StoredMessage> message = store_.Read(id);
        if (message && message->IsAnswer) {
            UnitOfWork unit(cdm_.itMain);
            // An Error thrown here skips Commit, so the unit's destructor rolls the delete back
            // while the stack unwinds, before the catch runs.
            store_.DeleteMessageTree(id);
            unit.Commit();
        } else {
            result.Outcome = DraftOutcome::Gone;
        }
    } catch (const Error&) {
        result.Outcome = DraftOutcome::Failed;
        prompts_.ShowMessage(kNotDeleted);
    }
    // The page is rebuilt in every case, failure included.
    board_.BuildPage(0);
    return result;
}

} // namespace brevanto
