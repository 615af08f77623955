/*
 * Wires the board's forum links into the message pane and the tree's copy commands. The
 * constructor routes the pane's followed links and link hints to the opener. The opener calls back
 * into ShowTheme for theme links, and ShowTheme refuses while the refresh guard runs. The two copy
 * commands read the selection's current message and put a forum address built from the settings'
 * host on the clipboard.
 */
#include "gui/board/ForumLinkCommands.h"

#include "core/board/BoardSelection.h"
#include "core/board/BookmarkEditing.h"
#include "core/board/ForumLinks.h"
#include "core/session/Board.h"
#include "core/settings/ClientSettings.h"
#include "core/work/RefreshGuard.h"
#include "gui/board/MessagePane.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/StatusPanels.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace brevanto {
namespace {

void PutOnClipboard(const QString& text)
{
    // The clipboard is emptied before the new text is set, as the message pane's own copy commands
    // also do.
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

ForumLinkCommands::ForumLinkCommands(Board& board, const ClientSettings& settings, UiHost& ui, MessagePane& pane,
                                     BoardActions& actions, const RefreshGuard& refreshing, StatusPanels* status,
                                     QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , refreshing_(refreshing)
    , status_(status)
    , board_(board)
    , opener_(board.Store(), ui, desktop_, [this](int themeId) { ShowTheme(themeId); })
{
    connect(&pane, &MessagePane::LinkOpened, this, &ForumLinkCommands::OpenForumLink);
    pane.SetLinkHint([this](const QString& link) { return opener_.LinkHint(link); });
    // The pane menu's copy and open link items stay disabled until this call.
    pane.SetLinkCommandsAvailable(true);

    connect(actions.aMessageCopyMessageLink, &QAction::triggered, this, &ForumLinkCommands::CopyMessageLink);
    connect(actions.aMessageCopyThemeLink, &QAction::triggered, this, &ForumLinkCommands::CopyThemeLink);
    actions.SetAvailable(actions.aMessageCopyMessageLink, true);
    actions.SetAvailable(actions.aMessageCopyThemeLink, true);
}

void ForumLinkCommands::ShowTheme(int themeId)
{
    // A refresh is running: the refresh-running text goes to panel 0, matching
    // DraftCommands::kStatusPanel, and the theme is not shown; with no status panels the refusal
    // is silent.
    if (refreshing_.Running()) {
        if (status_)
            status_->SetPanelText(0, BookmarkEditing::RefreshRunningText());
        return;
    }
    board_.Page().ShowSingleTheme(themeId);
}

void ForumLinkCommands::CopyMessageLink()
{
    // With no current message nothing is copied and the clipboard keeps its text.
    if (const std::optional<MessageRef>& current = board_.Selection().Current())
        PutOnClipboard(ForumMessageAddress(settings_.Host, current->Id));
}

void ForumLinkCommands::CopyThemeLink()
{
    if (const std::optional<MessageRef>& current = board_.Selection().Current())
        PutOnClipboard(ForumThemeAddress(settings_.Host, current->ThemeId));
}

} // namespace brevanto
