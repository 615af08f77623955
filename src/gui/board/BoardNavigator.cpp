#include "gui/board/BoardNavigator.h"

#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "gui/board/BoardActions.h"
#include "gui/board/BoardPage.h"
#include "core/board/BoardStore.h"
#include "gui/board/BoardTreeItem.h"
#include "gui/board/MessagePane.h"
#include "core/board/PageMath.h"
#include "gui/board/TfmGetDate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWheelEvent>

namespace brevanto {

BoardNavigator::BoardNavigator(BoardStore& store, ClientSettings& settings, BoardPage& page, MessagePane& pane,
                               BoardActions& actions, UiHost& ui, QWidget* window, QLineEdit* lePageNumber,
                               QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , page_(page)
    , pane_(pane)
    , actions_(actions)
    , ui_(ui)
    , window_(window)
    , lePageNumber_(lePageNumber)
    , tvBoard_(page.tvBoard())
    , askDate_([window](const QString& caption, const QString& prompt, QDate& date) {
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
    qApp->installEventFilter(this);
}

void BoardNavigator::MoveToUnread(bool forward)
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line)
        return;
    const auto step = [this, forward](QTreeWidgetItem* from) {
        return forward ? tvBoard_->itemBelow(from) : tvBoard_->itemAbove(from);
    };
    do {
        line = step(line);
        if (line && !RecordOf(line))
            line = step(line);
    } while (line && !(RecordOf(line) && !RecordOf(line)->Readed));
    if (line)
        tvBoard_->setCurrentItem(line);
}

void BoardNavigator::NextUnread()
{
    MoveToUnread(true);
}

void BoardNavigator::PrevUnread()
{
    MoveToUnread(false);
}

void BoardNavigator::MoveToTheme(bool forward)
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line)
        return;
    while (line->parent())
        line = line->parent();
    const int step = forward ? 1 : -1;
    int index = tvBoard_->indexOfTopLevelItem(line) + step;
    QTreeWidgetItem* target = tvBoard_->topLevelItem(index);
    if (!target)
        return;
    if (target->text(0).isEmpty()) {
        index += step;
        target = tvBoard_->topLevelItem(index);
        if (!target)
            return;
    }
    tvBoard_->setCurrentItem(target);
}

void BoardNavigator::NextTheme()
{
    MoveToTheme(true);
}

void BoardNavigator::PrevTheme()
{
    MoveToTheme(false);
}

void BoardNavigator::ExpandBranch()
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (line && !line->isExpanded())
        BoardPage::SetExpandedRecursively(line, true);
}

void BoardNavigator::CollapseBranch()
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (line && line->isExpanded())
        BoardPage::SetExpandedRecursively(line, false);
}

void BoardNavigator::ExpandTheme()
{
    QTreeWidgetItem* line = tvBoard_->currentItem();
    if (!line)
        return;
    tvBoard_->setUpdatesEnabled(false);
    const auto redraw = qScopeGuard([this] { tvBoard_->setUpdatesEnabled(true); });
    while (line->parent()) {
        line = line->parent();
        tvBoard_->setCurrentItem(line);
    }
    BoardPage::SetExpandedRecursively(line, true);
}

void BoardNavigator::JumpToDate()
{
    QDate day = QDate::currentDate();
    if (!askDate_(QStringLiteral("Выбор даты"), QStringLiteral("Выберите дату перехода в архиве"), day))
        return;
    const qint64 count = store_.CountThemesSince(day);
    page_.GoToPage(PageForThemeCount(count, settings_.ThemePerPage));
}

void BoardNavigator::NextPage()
{
    page_.GoToPage(page_.CurrentPage() - 1);
}

void BoardNavigator::PreviousPage()
{
    page_.GoToPage(page_.CurrentPage() + 1);
}

void BoardNavigator::lePageNumberEnter()
{
    bool ok = false;
    const int typed = lePageNumber_->text().toInt(&ok, 10);
    page_.GoToPage(ok ? typed : page_.CurrentPage());
}

bool BoardNavigator::InWindow(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && widget->window() == window_;
}

bool BoardNavigator::HandleKey(QKeyEvent* key, QObject* receiver)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool onMessage = RecordOf(tvBoard_->currentItem()) != nullptr;
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Space)) {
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
        ui_.ShowMessage(QString::number(RecordOf(tvBoard_->currentItem())->Id));
        return true;
    }
    const bool copyKey = mods == Qt::ControlModifier && (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert);
    if (copyKey && (receiver == tvBoard_ || receiver == tvBoard_->viewport() ||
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
        const bool copyKey = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
                                 Qt::ControlModifier &&
                             (key->key() == Qt::Key_C || key->key() == Qt::Key_Insert);
        if (copyKey && InWindow(watched) &&
            (watched == tvBoard_ || qobject_cast<QTextBrowser*>(watched))) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::Wheel:
        return InWindow(watched) && pane_.HandleWheel(static_cast<QWheelEvent*>(event));
    default:
        return false;
    }
}

} // namespace brevanto
