#pragma once

#include <QObject>

namespace brevanto {

class BoardActions;
class BoardPage;
class BoardSelection;
class BoardTreeView;
class PageModel;
class UnreadCounter;

// Marking the current message's theme read and its branch as of no interest, through the page
// model; the selection then carries the changed message to its followers.
class ThemeStateCommands final : public QObject {
    Q_OBJECT
public:
    ThemeStateCommands(PageModel& model, BoardSelection& selection, BoardTreeView& tree, BoardPage& page,
                       BoardActions& actions, UnreadCounter& counter, QObject* parent = nullptr);

    void MarkThemeRead();
    void ToggleInterest();

private:
    PageModel& model_;
    BoardSelection& selection_;
    BoardTreeView& tree_;
    BoardPage& page_;
    BoardActions& actions_;
    UnreadCounter& counter_;
};

} // namespace brevanto
