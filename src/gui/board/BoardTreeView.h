#pragma once

#include <QObject>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace brevanto {

class ActivityState;
class BoardActions;
class BoardSelection;
class PageModel;
struct ClientSettings;
struct PageLine;
struct PagePick;

// The tree tvBoard as a view of the page model: it renders the model's lines, opens and closes
// branches, and turns the member's moves into the selection's current message. It follows the
// selection when something else sets it. Records are never edited here: the model owns them.
class BoardTreeView final : public QObject {
    Q_OBJECT
public:
    BoardTreeView(QTreeWidget* tvBoard, PageModel& model, BoardSelection& selection, ClientSettings& settings,
                  ActivityState& activity, BoardActions& actions, QObject* parent = nullptr);

    [[nodiscard]] QMenu* meTreePopup() const { return meTreePopup_; }

    // While the page is rebuilt nothing is current and the tree's moves are not published.
    void BeginBuild();
    // Makes the picked line of the page just built current, then ends the rebuild and publishes
    // the current line (or its absence) to the selection.
    void FinishBuild(const PagePick& pick);
    // The focus to the tree when the window is active.
    void Focus();

    // Navigation over the lines as they are shown.
    void MoveToUnread(bool forward);
    void MoveToTheme(bool forward);
    // Opens or closes the current line and every line below it.
    void SetCurrentBranchExpanded(bool expanded);
    // Makes the root of the current line's theme current, line by line upwards, and opens the theme.
    void ExpandCurrentTheme();
    void SetLineExpanded(int id, bool expanded);
    // The tree's font one step larger or smaller, with the viewer's.
    void StepFontSize(int delta);
    // Whether a key's receiver is the tree itself, or its viewport.
    [[nodiscard]] bool IsTree(const QObject* receiver) const;
    [[nodiscard]] bool IsTreeViewport(const QObject* receiver) const;

    // Tree events.
    void tvBoardDblClick(QTreeWidgetItem* line);
    void tvBoardExpanded(QTreeWidgetItem* line);
    void tvBoardCollapsed(QTreeWidgetItem* line);

    // Opens or closes a line and every line below it.
    static void SetExpandedRecursively(QTreeWidgetItem* line, bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndBuild();
    // Makes the message's line current (none when it is not on the page), or the first line.
    void SelectLine(int id);
    void SelectFirstLine();
    // Brings the current line into view and the focus to the tree when the window is active.
    void RevealCurrent();
    void Configure();
    void BuildMenu(BoardActions& actions);
    void Render();
    void RenderLine(int id);
    void PublishCurrent();
    void FollowSelection();
    void Choose(QTreeWidgetItem* line);
    [[nodiscard]] QTreeWidgetItem* LineOf(int id) const;
    static void ApplyExpansion(QTreeWidgetItem* top, const PageLine& line);

    QTreeWidget* tvBoard_;
    PageModel& model_;
    BoardSelection& selection_;
    ClientSettings& settings_;
    ActivityState& activity_;
    QMenu* meTreePopup_ = nullptr;
    bool building_ = false;
};

} // namespace brevanto
