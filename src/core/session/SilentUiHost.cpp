/*
 * Answers every UiHost request without a window: boxes return their default button, dialogs and
 * the composer report cancel, the cursor and the message view do nothing, and events run when
 * asked.
 */
#include "core/session/SilentUiHost.h"

#include <QCoreApplication>

#include <cstdio>

namespace brevanto {

UiHost::Button SilentUiHost::MessageBox(BoxKind, const QString&, const QString& text, Buttons, Button defaultButton)
{
    if (echo_ == Echo::BoxTexts)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // The outcome of any question is the default button its caller chose.
    return defaultButton;
}

std::optional<QDate> SilentUiHost::AskDate(const QString&, const QString&, const QDate&)
{
    return std::nullopt;
}

void SilentUiHost::SetBusyCursor(bool)
{
}

void SilentUiHost::ProcessEvents(bool excludeUserInput)
{
    // With excludeUserInput, input events stay queued and only the rest runs.
    QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

bool SilentUiHost::ComposeMessage(const ComposeRequest&)
{
    // False reports the composer as cancelled, so nothing is sent.
    return false;
}

void SilentUiHost::ShowMessageView(const QString&, const QString&, const QString&)
{
}

// Nothing to ask without a window: no search is started.
std::optional<SearchDialogValues> SilentUiHost::AskSearchCondition(const SearchDialogValues&)
{
    return std::nullopt;
}

bool SilentUiHost::EditBookmark(const BookmarkDialogRequest&)
{
    return false;
}

} // namespace brevanto
