/*
 * Carries out the board's navigation commands and watches key and wheel events for one main
 * window. The constructor wires the shared actions and the page-number field to the slots, and
 * installs an application-wide event filter. Line moves go to the tree view, and page moves go to
 * the board's page. The filter passes an event on only when its receiver belongs to `window_`, so
 * other top-level windows keep their keys. A copy key goes through two events: `ShortcutOverride`
 * claims it, and the `KeyPress` that follows triggers the copy action.
 */
#include "gui/board/BoardNavigator.h"

#include "core/board/BoardPage.h"
#include "core/board/BoardSelection.h"
#include "core/session/Board.h"
#include "core/ui/UiHost.h"
#include "gui/board/BoardTreeView.h"
#include "gui/board/MessagePane.h"
#include "gui/board/TfmGetDate.h"
#include "gui/shared/BoardActions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextBrowser>
#include <QWheelEvent>

namespace brevanto {

BoardNavigator::BoardNavigator(Board& board, BoardTreeView& tree, MessagePane& pane, BoardActions& actions,
                               UiHost& ui, QWidget* window, QLineEdit* lePageNumber, QObject* parent)
    : QObject(parent)
    , board_(board)
    , tree_(tree)
    , pane_(pane)
    , actions_(actions)
    , ui_(ui)
    , window_(window)
    , lePageNumber_(lePageNumber)
    , askDate_([window](const QString& caption, const QString& prompt, QDate& date) {
        // By default the date comes from the date dialog, parented to the main window;
        // `SetDateAsker` can replace this asker.
        return AskDate(window, caption, prompt, date);
    })
{
    connect(actions_.aNavigationNextUnread, &QAction::triggered, this, &BoardNavigator::NextUnread);
    connect(actions_.aNavigationPrevUnread, &QAction::triggered, this, &BoardNavigator::PrevUnread);
    connect(actions_.aNavigationNextPage, &QAction::triggered, this, &BoardNavigator::NextPage);
    connect(actions_.aNavigationPreviousPage, &QAction::triggered, this, &BoardNavigator::PreviousPage);
    connect(actions_.aJumpToDate, &QAction::triggered, this, &BoardNavigator::JumpToDate);
    connect(actions_.aMessageExpand, &QAction::triggered, this, &BoardNavigator::ExpandBranch);
    connect(actions_.aMessageCollapse, &QAction::triggered, this, &BoardNavigator::CollapseBranch);
    connect(actions_.aMessageExpandTheme, &QAction::triggered, this, &BoardNavigator::ExpandTheme);
    connect(lePageNumber_, &QLineEdit::returnPressed, this, &BoardNavigator::lePageNumberEnter);
    // Installed on `qApp`, the filter sees every event of every object before that object does, so
    // `InWindow` must narrow it down.
    qApp->installEventFilter(this);
}

void BoardNavigator::NextUnread()
{
    tree_.MoveToUnread(true);
}

void BoardNavigator::PrevUnread()
{
    tree_.MoveToUnread(false);
}

void BoardNavigator::NextTheme()
{
    tree_.MoveToTheme(true);
}

void BoardNavigator::PrevTheme()
{
    tree_.MoveToTheme(false);
}

void BoardNavigator::ExpandBranch()
{
    tree_.SetCurrentBranchExpanded(true);
}

void BoardNavigator::CollapseBranch()
{
    tree_.SetCurrentBranchExpanded(false);
}

void BoardNavigator::ExpandTheme()
{
    tree_.ExpandCurrentTheme();
}

void BoardNavigator::JumpToDate()
{
    // The dialog opens on today's date; when it returns false (the user cancelled), the board is
    // left where it was.
    QDate day = QDate::currentDate();
    if (!askDate_(QStringLiteral("Выбор даты"), QStringLiteral("Выберите дату перехода в архиве"), day))
        return;
    board_.GoToDay(day);
}

void BoardNavigator::NextPage()
{
    // Lower page numbers are newer, so "next" subtracts one; on page 1 this asks for page 0.
    board_.Page().GoToPage(board_.Page().CurrentPage() - 1);
}

void BoardNavigator::PreviousPage()
{
    board_.Page().GoToPage(board_.Page().CurrentPage() + 1);
}

void BoardNavigator::lePageNumberEnter()
{
    bool ok = false;
    // Text that is not a base-10 number leaves `ok` false, and the current page number is used
    // instead of a jump.
    const int typed = lePageNumber_->text().toInt(&ok, 10);
    board_.Page().GoToPage(ok ? typed : board_.Page().CurrentPage());
}

bool BoardNavigator::InWindow(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    // Non-widget receivers, and widgets in other top-level windows, are not handled.
    return widget && widget->window() == window_;
}

bool BoardNavigator::HandleKey(QKeyEvent* key, QObject* receiver)
{
    // Only Shift, Ctrl and Alt count, so keypad or other modifier flags do not stop a match.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool onMessage = board_.Selection().Current().has_value();
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Space)) {
        // With no current message the key is not consumed, and the focused control scrolls or
        // types as usual.
        if (!onMessage)
            return false;
        NextTheme();
        return true;
    }
    if (mods == Qt::NoModifier && key->key() == Qt::Key_PageUp) {
        if (!onMessage)
            return false;
        PrevTheme();
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key->key() == Qt::Key_F10) {
        if (!onMessage)
            return false;
        // Shows the numeric id of the current message.
        ui_.ShowMessage(QString::number(board_.Selection().Current()->Id));
        return true;
    }
    const bool copyKey = mods == Qt::ControlModifier && (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert);
    if (copyKey && (tree_.IsTree(receiver) || tree_.IsTreeViewport(receiver) ||
                    qobject_cast<QTextBrowser*>(receiver) || qobject_cast<QTextBrowser*>(receiver->parent()))) {
        actions_.aMessageCopy->trigger();
        return true;
    }
    return false;
}

bool BoardNavigator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return InWindow(watched) && HandleKey(static_cast<QKeyEvent*>(event), watched);
    case QEvent::ShortcutOverride: {
        // Keep the copy keys of the tree and the viewer for the copy command.
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver this key as a `KeyPress` instead of firing a
        // shortcut bound to it; that `KeyPress` then reaches `HandleKey`.
        const bool copyKey = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                                 Qt::ControlModifier &&
                             (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert);
        if (copyKey && InWindow(watched) &&
            (tree_.IsTree(watched) || qobject_cast<QTextBrowser*>(watched))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        // The message pane decides whether to consume the wheel; when it does not, the widget
        // scrolls normally.
        return InWindow(watched) && pane_.HandleWheel(watched, static_cast<QWheelEvent*>(event));
    default:
        return false;
    }
}

} // namespace brevanto
