/*
 * Implements the core's UI interface with Qt dialogs, each modal and parented to the owner widget.
 * Message boxes translate the core's kinds and buttons into Qt's standard ones and back. The
 * compose, view, search, date and bookmark calls each build their dialog on the stack and run its
 * own event loop until it closes. While the composer is open its address is kept, so
 * EndOpenComposer, called during a stop, can reach it.
 */
#include "gui/app/GuiUiHost.h"

#include "gui/bookmarks/TfmBookmarkEdit.h"
#include "gui/board/TfmGetDate.h"
#include "gui/compose/TfmMsgAnswer.h"
#include "gui/search/TfmSearchCondition.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>

namespace brevanto {
namespace {

// Plain, and any value not listed, falls through to no icon.
QMessageBox::Icon IconFor(UiHost::BoxKind kind)
{
    switch (kind) {
    case UiHost::BoxKind::Information:
        return QMessageBox::Information;
    case UiHost::BoxKind::Warning:
        return QMessageBox::Warning;
    case UiHost::BoxKind::Error:
        return QMessageBox::Critical;
    case UiHost::BoxKind::Question:
        return QMessageBox::Question;
    case UiHost::BoxKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ok, and any value not listed, maps to Qt's Ok button; used only to choose the default button.
QMessageBox::StandardButton StandardFor(UiHost::Button button)
{
    switch (button) {
    case UiHost::Button::Yes:
        return QMessageBox::Yes;
    case UiHost::Button::No:
        return QMessageBox::No;
    case UiHost::Button::Cancel:
        return QMessageBox::Cancel;
    case UiHost::Button::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

UiHost::Button GuiUiHost::MessageBox(BoxKind kind, const QString& caption, const QString& text, Buttons buttons,
                                     Button defaultButton)
{
    // Starts with no buttons: the set is chosen below from the core's Buttons value.
    QMessageBox box(IconFor(kind), caption, text, QMessageBox::NoButton, owner_);
    // Boxes carry the server's and the database's texts: never read as markup with live links.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(StandardFor(defaultButton));
    // An arrow is pushed over whatever override cursor is active, so a busy wait cursor does not
    // sit over the box; the restore pops just this one.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = box.exec();
    QApplication::restoreOverrideCursor();
    switch (result) {
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    case QMessageBox::Cancel:
        return Button::Cancel;
    case QMessageBox::Ok:
        return Button::Ok;
    // Any other result, matching none of the four buttons, is reported as the caller's default
    // button.
    default:
        return defaultButton;
    }
}

std::optional<QDate> GuiUiHost::AskDate(const QString& caption, const QString& prompt, const QDate& initial)
{
    // A false result from the free AskDate gives no date; otherwise its edited copy is returned.
    QDate date = initial;
    if (!brevanto::AskDate(owner_, caption, prompt, date))
        return std::nullopt;
    return date;
}

void GuiUiHost::SetBusyCursor(bool busy)
{
    // Each true pushes one wait cursor and each false pops one, so calls must come in pairs.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void GuiUiHost::ProcessEvents(bool excludeUserInput)
{
    // Excluding user input lets repaints and timers run while keys and clicks stay queued for
    // later.
    QApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

bool GuiUiHost::ComposeMessage(const ComposeRequest& request)
{
    TfmMsgAnswer composer(request, *this, owner_);
    // The scope guard clears the pointer on every return, so EndOpenComposer never reaches a
    // destroyed dialog.
    composer_ = &composer;
    const auto forget = qScopeGuard([this] { composer_ = nullptr; });
    const int result = composer.exec();
    // Its event loop ended under it: the program is quitting (the desktop session ends).
    if (!composer.Finished()) {
        composer.KeepAtStop();
        return false;
    }
    return result == QDialog::Accepted;
}

void GuiUiHost::EndOpenComposer()
{
    if (composer_)
        composer_->KeepAtStop();
}

void GuiUiHost::ShowMessageView(const QString& authorLine, const QString& subject, const QString& text)
{
    TfmMsgAnswer viewer(authorLine, subject, text, owner_);
    viewer.exec();
}

std::optional<SearchDialogValues> GuiUiHost::AskSearchCondition(const SearchDialogValues& initial)
{
    return AskSearch(owner_, initial);
}

bool GuiUiHost::EditBookmark(const BookmarkDialogRequest& request)
{
    TfmBookmarkEdit dialog(request, owner_);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace brevanto
