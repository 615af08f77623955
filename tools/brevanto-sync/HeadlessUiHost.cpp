/*
 * Answers UiHost calls for a run with no window. Every message box becomes a journal error line
 * and is counted. AskDate hands back the command-line date or, when there is none, journals the
 * gap and sets DateMissing. The compose, search and bookmark dialogs are all reported as
 * cancelled.
 */
#include "HeadlessUiHost.h"

#include "RunJournal.h"

#include <QCoreApplication>

namespace brevanto {

HeadlessUiHost::HeadlessUiHost(RunJournal& journal, std::optional<QDate> firstDate)
    : journal_(journal)
    , firstDate_(firstDate)
{
}

UiHost::Button HeadlessUiHost::MessageBox(BoxKind, const QString& caption, const QString& text, Buttons,
                                          Button defaultButton)
{
    // Every box of a refresh tells of something that went wrong, plain ones included.
    ++complaints_;
    journal_.Error(caption + QStringLiteral(": ") + text);
    // The caller gets the answer a member would get by accepting the box's default.
    return defaultButton;
}

std::optional<QDate> HeadlessUiHost::AskDate(const QString& caption, const QString&, const QDate&)
{
    // Without a date, nullopt is returned, so the caller sees the dialog as cancelled. The flag
    // and the journal line record why.
    if (!firstDate_) {
        dateMissing_ = true;
        journal_.Error(caption + QStringLiteral(": a first download needs --first-date YYYY-MM-DD"));
    }
    return firstDate_;
}

void HeadlessUiHost::SetBusyCursor(bool) {}

void HeadlessUiHost::ProcessEvents(bool)
{
    // Pending application events are still handled while the core waits. The user-input flag is
    // ignored, since there is no user input to exclude.
    QCoreApplication::processEvents();
}

bool HeadlessUiHost::ComposeMessage(const ComposeRequest&)
{
    return false;
}

void HeadlessUiHost::ShowMessageView(const QString&, const QString&, const QString&) {}

// The tool searches nothing.
std::optional<SearchDialogValues> HeadlessUiHost::AskSearchCondition(const SearchDialogValues&)
{
    return std::nullopt;
}

bool HeadlessUiHost::EditBookmark(const BookmarkDialogRequest&)
{
    return false;
}

} // namespace brevanto
