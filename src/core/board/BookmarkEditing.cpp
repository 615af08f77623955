/*
 * Carries out the bookmark commands against BookmarkEditStore, checking the refresh guard before
 * any store access. Delete, move and rename write under a UnitOfWork that is committed at once.
 * Add and edit instead give the dialog a request whose Accept callback validates, stores and
 * commits, and returns a reason text that keeps the dialog open. Accept captures the bookmark, the
 * result and the stored values by reference, so it is valid only while the dialog's EditBookmark
 * call runs. Because the dialog lets the event queue run, the refresh check is repeated inside
 * Accept on every OK.
 */
#include "core/board/BookmarkEditing.h"

#include "core/app/AppInfo.h"
#include "core/errors/Error.h"
#include "core/store/BookmarkCheck.h"
#include "core/store/CommonDataModule.h"
#include "core/store/UnitOfWork.h"
#include "core/ui/BookmarkHost.h"
#include "core/ui/Prompts.h"
#include "core/work/RefreshGuard.h"

#include <QDateTime>

namespace brevanto {
namespace {

// Blanks around a group name are never meant: they would make two groups look like one.
QString GroupName(const QString& typed)
{
    return typed.trimmed();
}

// The reason a failed commit gave, in a text that asks the member to press OK again or cancel; the
// dialog stays open on it.
QString NotStoredText(const QString& reason)
{
    return QStringLiteral("Закладка не сохранена: %1\nНажмите «ОК» ещё раз или «Отмена».").arg(reason);
}

} // namespace

BookmarkEditing::BookmarkEditing(TCDM& cdm, BookmarkHost& dialog, Prompts& prompts, const RefreshGuard& refreshing)
    : cdm_(cdm)
    , dialog_(dialog)
    , prompts_(prompts)
    , refreshing_(refreshing)
    , store_(cdm)
{
}

QString BookmarkEditing::RefreshRunningText()
{
    return QStringLiteral("Идёт обновление сообщений. Повторите команду, когда оно закончится.");
}

QString BookmarkEditing::DeleteQuestion()
{
    return QStringLiteral("Удалить закладку?");
}

bool BookmarkEditing::RefreshRunning() const
{
    return refreshing_.Running();
}

// Refresh is checked first because the dialog stays open across the event queue, so a refresh may
// have begun while the member typed. Otherwise BookmarkRefusal alone judges the group and the
// comment.
QString BookmarkEditing::Refusal(const QString& group, const QString& comment) const
{
    if (RefreshRunning())
        return QStringLiteral("Идёт обновление сообщений. Дождитесь его окончания и нажмите «ОК» ещё раз: "
                              "написанное не потеряется.");
    return BookmarkRefusal(group, comment);
}

// CommitUnit runs the step on the main transaction. A failure text from it is wrapped by
// NotStoredText; an empty string tells the dialog the values were stored.
template <class Step>
QString BookmarkEditing::StoreAndCommit(Step step)
{
    const std::optional<QString> failure = CommitUnit(cdm_.itMain, step);
    return failure ? NotStoredText(*failure) : QString();
}

BookmarkResult BookmarkEditing::AddBookmark(BookmarkKind kind, const MessageRef& target)
{
    if (RefreshRunning())
        return {BookmarkOutcome::RefreshRunning};
    NewBookmark bookmark;
    // A message bookmark needs a positive, already sent id: an answer or an id of zero or below is
    // still a temporary number.
    if (kind == BookmarkKind::Message) {
        if (target.IsAnswer || target.Id <= 0) {
            prompts_.ShowError(QStringLiteral("Это сообщение ещё не отправлено на форум, и закладку на него сделать "
                                         "нельзя. Обновите сообщения, чтобы отправить его, и повторите команду."));
            return {BookmarkOutcome::Refused};
        }
        bookmark.MessageId = target.Id;
    } else {
        // A theme is refused when its id is not positive or when the store still holds its root as
        // unsent.
        if (target.ThemeId <= 0 || store_.IsUnsentMessage(target.ThemeId)) {
            prompts_.ShowError(QStringLiteral("Эта тема ещё не отправлена на форум, и закладку на неё сделать нельзя. "
                                         "Обновите сообщения, чтобы отправить её, и повторите команду."));
            return {BookmarkOutcome::Refused};
        }
        bookmark.ThemeId = target.ThemeId;
    }

    // Cancelled until the dialog reports acceptance; Id is filled only by a step that actually
    // ran.
    BookmarkResult result{BookmarkOutcome::Cancelled};
    BookmarkDialogRequest request;
    request.GroupNames = store_.GroupNames();
    // Each OK press runs this afresh, so a retry after a failed commit stamps Made again and calls
    // Add again, overwriting result.Id.
    request.Accept = [&](const QString& typedGroup, const QString& comment) {
        const QString group = GroupName(typedGroup);
        if (QString refusal = Refusal(group, comment); !refusal.isEmpty())
            return refusal;
        return StoreAndCommit([&] {
            bookmark.Group = group;
            bookmark.Comment = comment;
            bookmark.Made = QDateTime::currentDateTime();
            result.Id = store_.Add(bookmark);
        });
    };
    // Only a dialog that ended accepted turns the outcome into Changed; a cancel after failed
    // attempts stays Cancelled.
    if (dialog_.EditBookmark(request))
        result.Outcome = BookmarkOutcome::Changed;
    return result;
}

BookmarkResult BookmarkEditing::EditBookmark(qint32 id)
{
    if (RefreshRunning())
        return {BookmarkOutcome::RefreshRunning};
    // A bookmark the store no longer has ends the command quietly with Nothing and its id, before
    // any dialog opens.
    const std::optional<BookmarkTexts> stored = store_.Read(id);
    if (!stored)
        return {BookmarkOutcome::Nothing, id};

    BookmarkResult result{BookmarkOutcome::Cancelled, id};
    BookmarkDialogRequest request;
    request.Id = id;
    request.Group = stored->Group;
    request.Comment = stored->Comment;
    request.GroupNames = store_.GroupNames();
    request.Accept = [&](const QString& typedGroup, const QString& comment) {
        // A group field left as it was keeps the group as stored, blanks and all: editing the
        // comment alone never moves the bookmark to another group.
        const QString group = typedGroup == stored->Group ? stored->Group : GroupName(typedGroup);
        if (QString refusal = Refusal(group, comment); !refusal.isEmpty())
            return refusal;
        bool updated = false;
        // Update's false means no row was changed; the commit still runs first, then the member is
        // told the bookmark is gone.
        if (QString failure = StoreAndCommit([&] { updated = store_.Update(id, {group, comment}); });
            !failure.isEmpty())
            return failure;
        if (!updated)
            return QStringLiteral("Этой закладки больше нет: обновление удалило её. Нажмите «Отмена».");
        return QString();
    };
    if (dialog_.EditBookmark(request))
        result.Outcome = BookmarkOutcome::Changed;
    return result;
}

// An empty selection yields Nothing even while a refresh runs, since the emptiness check comes
// first.
BookmarkResult BookmarkEditing::DeleteBookmarks(const QList<qint32>& ids)
{
    if (ids.isEmpty())
        return {BookmarkOutcome::Nothing};
    if (RefreshRunning())
        return {BookmarkOutcome::RefreshRunning};
    if (prompts_.MessageBox(Prompts::BoxKind::Warning, ApplicationTitle(), DeleteQuestion(), Prompts::Buttons::YesNo,
                       Prompts::Button::Yes)
        != Prompts::Button::Yes)
        return {BookmarkOutcome::Cancelled};
    // The question let the event queue run: a refresh may have started meanwhile.
    if (RefreshRunning())
        return {BookmarkOutcome::RefreshRunning};
    // The delete and its commit form one unit on the main transaction, with nothing between them
    // that lets the event queue run.
    UnitOfWork unit(cdm_.itMain);
    store_.Delete(ids);
    unit.Commit();
    return {BookmarkOutcome::Changed};
}

BookmarkResult BookmarkEditing::MoveBookmarks(const QList<qint32>& ids, const QString& group)
{
    if (ids.isEmpty())
        return {BookmarkOutcome::Nothing};
    if (RefreshRunning())
        return {BookmarkOutcome::RefreshRunning};
    UnitOfWork unit(cdm_.itMain);
    store_.MoveToGroup(ids, group);
    unit.Commit();
    return {BookmarkOutcome::Changed};
}

BookmarkResult BookmarkEditing::RenameGroup(const QString& oldName, const QString& newName)
{
    // The trimmed new name is compared with the old name as stored: old "A" and typed " A " give
    // Nothing, so no merge or write happens.
    const QString name = GroupName(newName);
    if (name == oldName)
        return {BookmarkOutcome::Nothing};
    if (RefreshRunning())
        return {BookmarkOutcome::RefreshRunning};
    // Only the name is checked here; renaming onto an existing group's name is allowed and merges
    // the two.
    if (const QString refusal = GroupNameRefusal(name); !refusal.isEmpty()) {
        prompts_.ShowError(QStringLiteral("Группа не переименована.\n") + refusal);
        return {BookmarkOutcome::Refused};
    }
    UnitOfWork unit(cdm_.itMain);
    store_.RenameGroup(oldName, name);
    unit.Commit();
    return {BookmarkOutcome::Changed};
}

} // namespace brevanto
