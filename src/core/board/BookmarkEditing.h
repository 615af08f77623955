#pragma once

#include "core/board/MessageRef.h"
#include "core/store/BookmarkEditStore.h"

#include <QList>
#include <QString>

namespace brevanto {

class RefreshGuard;
class TCDM;
class BookmarkHost;
class Prompts;

// How a bookmark command ended.
enum class BookmarkOutcome {
    Changed,        // stored and committed: the tab shows it after a refill
    Cancelled,      // the member cancelled the dialog or said no
    Nothing,        // nothing to do: no such bookmark, nothing selected, the same name
    Refused,        // the command cannot run on this target or with this value; the member was told why
    RefreshRunning, // a refresh holds the store: nothing was touched
};

struct BookmarkResult final {
    BookmarkOutcome Outcome = BookmarkOutcome::Nothing;
    qint32 Id = 0; // the bookmark added or edited
};

enum class BookmarkKind { Message, Theme };

// The member's bookmark commands: add a message or theme bookmark, edit its group and comment,
// move bookmarks to another group, rename a group (merging it with one of the new name) and
// delete. The dialog's OK stores and commits before the dialog closes; a value the store cannot
// hold keeps it open with the reason. No command touches the store while a refresh runs: its
// merge and posts let the event queue run, and a commit or roll-back in their middle would take
// their work along. A message or theme not yet sent has only a temporary number, which the
// posting renumbers and no bookmark follows, so it cannot be bookmarked.
class BookmarkEditing final {
public:
    BookmarkEditing(TCDM& cdm, BookmarkHost& dialog, Prompts& prompts, const RefreshGuard& refreshing);
    Q_DISABLE_COPY_MOVE(BookmarkEditing)

    // A bookmark on the message or on its theme, with the comment and group of the dialog.
    BookmarkResult AddBookmark(BookmarkKind kind, const MessageRef& target);
    BookmarkResult EditBookmark(qint32 id);
    // Asks first; the new ones go, the others wait in 'D' for the server to hear of it.
    BookmarkResult DeleteBookmarks(const QList<qint32>& ids);
    BookmarkResult MoveBookmarks(const QList<qint32>& ids, const QString& group);
    BookmarkResult RenameGroup(const QString& oldName, const QString& newName);

    // What the member is told when a command is refused while a refresh runs.
    [[nodiscard]] static QString RefreshRunningText();
    [[nodiscard]] static QString DeleteQuestion();

private:
    [[nodiscard]] bool RefreshRunning() const;
    // Why the dialog's values cannot be stored now; empty when they can.
    [[nodiscard]] QString Refusal(const QString& group, const QString& comment) const;
    // Runs one store step and commits it; the reason in words when it failed.
    template <class Step>
    [[nodiscard]] QString StoreAndCommit(Step step);

    TCDM& cdm_;
    BookmarkHost& dialog_;
    Prompts& prompts_;
    const RefreshGuard& refreshing_;
    BookmarkEditStore store_;
};

} // namespace brevanto
