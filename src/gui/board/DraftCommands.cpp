/*
 * Connects the reply, new-theme, edit and delete actions to the Drafts service, passing the
 * current message's id from the selection. When the outcome says a refresh is running, it also
 * shows that in a status panel. The constructor marks all four actions available and sets their
 * starting enabled state from the current selection.
 */
#include "gui/board/DraftCommands.h"

#include "core/board/BoardSelection.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/StatusPanels.h"

#include <QAction>

namespace brevanto {

DraftCommands::DraftCommands(Drafts& drafts, BoardActions& actions, BoardSelection& selection,
                             StatusPanels* status, QObject* parent)
    : QObject(parent)
    , drafts_(drafts)
    , selection_(selection)
    , status_(status)
{
    connect(actions.aMessageReply, &QAction::triggered, this, [this] { aMessageReplyExecute(); });
    connect(actions.aMessageAddTheme, &QAction::triggered, this, [this] { aMessageAddThemeExecute(); });
    connect(actions.aMessageEdit, &QAction::triggered, this, [this] { aMessageEditExecute(); });
    connect(actions.aMessageDelete, &QAction::triggered, this, [this] { aMessageDeleteExecute(); });
    for (QAction* action : {actions.aMessageReply, actions.aMessageAddTheme, actions.aMessageEdit,
                            actions.aMessageDelete})
        actions.SetAvailable(action, true);
    // A new theme needs no message; the others follow the current one.
    actions.Enable(actions.aMessageAddTheme, true);
    // Reply is enabled only when a message is current. Edit and delete need a current message with
    // IsAnswer set.
    actions.Enable(actions.aMessageReply, selection.Current().has_value());
    const bool unsent = selection.Current() && selection.Current()->IsAnswer;
    actions.Enable(actions.aMessageEdit, unsent);
    actions.Enable(actions.aMessageDelete, unsent);
}

int DraftCommands::CurrentId() const
{
    // With no current message, 0 is passed on to Drafts as the id.
    return selection_.Current() ? selection_.Current()->Id : 0;
}

DraftResult DraftCommands::Report(DraftResult result)
{
    // status_ may be null. The result is then only returned, with no status text.
    if (result.Outcome == DraftOutcome::RefreshRunning && status_)
        status_->SetPanelText(kStatusPanel, Drafts::RefreshRunningText());
    return result;
}

DraftResult DraftCommands::aMessageReplyExecute()
{
    return Report(drafts_.ReplyToMessage(CurrentId()));
}

DraftResult DraftCommands::aMessageAddThemeExecute()
{
    return Report(drafts_.AddTheme());
}

DraftResult DraftCommands::aMessageEditExecute()
{
    return Report(drafts_.EditUnsentMessage(CurrentId()));
}

DraftResult DraftCommands::aMessageDeleteExecute()
{
    return Report(drafts_.DeleteUnsentMessage(CurrentId()));
}

} // namespace brevanto
