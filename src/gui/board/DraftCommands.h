#pragma once

#include "core/sync/Drafts.h"

#include <QObject>

namespace brevanto {

class BoardActions;
class BoardSelection;
class StatusPanels;

// The window's commands that write and change unsent messages: reply, new theme, edit and
// delete, run on the current message through the drafts. A command refused because a refresh
// runs says so in the status bar.
class DraftCommands final : public QObject {
    Q_OBJECT
public:
    DraftCommands(Drafts& drafts, BoardActions& actions, BoardSelection& selection, StatusPanels* status,
                  QObject* parent = nullptr);

    DraftResult aMessageReplyExecute();
    DraftResult aMessageAddThemeExecute();
    DraftResult aMessageEditExecute();
    DraftResult aMessageDeleteExecute();

    // The status panel a refused command writes to.
    static constexpr int kStatusPanel = 0;

private:
    [[nodiscard]] int CurrentId() const;
    DraftResult Report(DraftResult result);

    Drafts& drafts_;
    BoardSelection& selection_;
    StatusPanels* status_;
};

} // namespace brevanto
