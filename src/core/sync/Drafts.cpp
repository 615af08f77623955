#include "core/sync/Drafts.h"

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
const QString kAnswerLost = QStringLiteral("Сообщение уже отправлялось на форум, но ответ сервера не пришёл; изменить "
                                           "его можно будет после следующего обновления.");

QString NotStoredText(const QString& reason)
{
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

QString Drafts::Refusal(const QString& subject, const QString& text) const
{
    if (RefreshRunning())
        return QStringLiteral("Идёт обновление сообщений. Дождитесь его окончания и нажмите «ОК» ещё раз: "
                              "написанное не потеряется.");
    return DraftRefusal(settings_.Login, subject, text);
}

template <class Step>
QString Drafts::StoreAndCommit(Step step)
{
    const std::optional<QString> failure = CommitUnit(cdm_.itMain, step);
    return failure ? NotStoredText(*failure) : QString();
}

DraftResult Drafts::ReplyToMessage(int selectedId)
{
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    const Activity now = activity_.Current();
    if ((now != Activity::Idle && now != Activity::SearchResults) || selectedId == 0)
        return {DraftOutcome::NotAllowed};
    const std::optional<StoredMessage> source = store_.Read(selectedId);
    if (!source)
        return {DraftOutcome::Gone};

    DraftResult result{DraftOutcome::Cancelled};
    {
        const ActivityScope composing(activity_, Activity::Composing, Restore::Previous);
        ComposeRequest request;
        request.SourceId = selectedId;
        request.Subject = source->Subj;
        request.Hyphenation = settings_.Hyphenation;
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
                result.Id = store_.InsertReply(selectedId, parent->ThemeId, settings_.Login,
                                               QDateTime::currentDateTime(), subject, text);
            });
        };
        if (!composer_.ComposeMessage(request))
            return result;
        result.Outcome = DraftOutcome::Stored;
        if (settings_.Online)
            engine_.RefreshMessages();
    }
    board_.BuildPage(result.Id);
    return result;
}

DraftResult Drafts::AddTheme()
{
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    if (activity_.Current() != Activity::Idle)
        return {DraftOutcome::NotAllowed};

    DraftResult result{DraftOutcome::Cancelled};
    const ActivityScope composing(activity_, Activity::Composing, Restore::Idle);
    ComposeRequest request;
    request.Hyphenation = settings_.Hyphenation;
    request.Accept = [&](const QString& subject, const QString& text) {
        if (QString refusal = Refusal(subject, text); !refusal.isEmpty())
            return refusal;
        return StoreAndCommit([&] {
            result.Id = store_.InsertTheme(settings_.Login, QDateTime::currentDateTime(), subject, text);
        });
    };
    if (!composer_.ComposeMessage(request))
        return result;
    result.Outcome = DraftOutcome::Stored;
    if (settings_.Online)
        engine_.SendAndReceive();
    board_.BuildPage(result.Id);
    return result;
}

DraftResult Drafts::EditUnsentMessage(int id)
{
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    if (activity_.Current() != Activity::Idle || id == 0)
        return {DraftOutcome::NotAllowed};
    const std::optional<StoredMessage> message = store_.Read(id);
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
        request.SourceId = id;
        request.Subject = message->Subj;
        request.Text = message->Text;
        request.Hyphenation = settings_.Hyphenation;
        request.SourceText = [this, id]() -> std::optional<QString> {
            const std::optional<StoredMessage> stored = store_.Read(id);
            return stored ? std::optional<QString>(stored->Text) : std::nullopt;
        };
        request.Accept = [&](const QString& subject, const QString& text) {
            if (QString refusal = Refusal(subject, text); !refusal.isEmpty())
                return refusal;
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
        if (composer_.ComposeMessage(request)) {
            result.Outcome = DraftOutcome::Stored;
            if (settings_.Online)
                engine_.RefreshMessages();
        }
    }
    board_.BuildPage(0);
    return result;
}

DraftResult Drafts::DeleteUnsentMessage(int id)
{
    if (id == 0)
        return {DraftOutcome::NotAllowed};
    // A delete in the middle of a merge or of the posts would commit the one or roll the other back.
    if (RefreshRunning())
        return {DraftOutcome::RefreshRunning};
    DraftResult result{DraftOutcome::Stored, id};
    try {
        const std::optional<StoredMessage> message = store_.Read(id);
        if (message && message->IsAnswer) {
            UnitOfWork unit(cdm_.itMain);
            store_.DeleteMessageTree(id);
            unit.Commit();
        } else {
            result.Outcome = DraftOutcome::Gone;
        }
    } catch (const Error&) {
        result.Outcome = DraftOutcome::Failed;
        prompts_.ShowMessage(kNotDeleted);
    }
    board_.BuildPage(0);
    return result;
}

} // namespace brevanto
