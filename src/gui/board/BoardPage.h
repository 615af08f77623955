#pragma once

#include "core/board/PageTree.h"

#include <QObject>
#include <QSet>
#include <QVector>

class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QProgressBar;

namespace brevanto {

class ActivityState;
class BoardActions;
class BoardStore;
class MessagePane;
class UnreadCounter;
struct ClientSettings;

// The board's page state and the tree tvBoard: which themes make a page, the tree built from
// them, its lines' records and icons, and the tree's mouse and selection events.
class BoardPage final : public QObject {
    Q_OBJECT
public:
    BoardPage(BoardStore& store, ClientSettings& settings, ActivityState& activity, QTreeWidget* tvBoard,
              QLineEdit* lePageNumber, QProgressBar* pbUpdateStatus, BoardActions& actions, MessagePane& pane,
              UnreadCounter& counter, QObject* parent = nullptr);

    // Rebuilds the page for the activity and the current page, then selects and shows a line.
    void BuildPage(int selectId);
    void SetPage(int page);
    void GoToPage(int page);
    void BuildTree(bool recount = true);
    void BuildSearchPage();
    void ShowSingleTheme(int themeId);

    [[nodiscard]] const QVector<int>& PageThemes() const { return pageThemes_; }
    [[nodiscard]] int CurrentPage() const { return currentPage_; }
    [[nodiscard]] bool PageBuilding() const { return pageBuilding_; }
    // Filled by the search.
    QVector<int> FoundThemeIds;
    QSet<int> FoundMessageIds;

    [[nodiscard]] QMenu* meTreePopup() const { return meTreePopup_; }
    [[nodiscard]] QTreeWidget* tvBoard() const { return tvBoard_; }

    // Tree events.
    void tvBoardChange();
    void tvBoardDblClick(QTreeWidgetItem* line);
    void tvBoardExpanded(QTreeWidgetItem* line);
    void tvBoardCollapsed(QTreeWidgetItem* line);
    void pcBoardChange(bool boardTabActive);

    // Opens or closes a line and every line below it.
    static void SetExpandedRecursively(QTreeWidgetItem* line, bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build(int selectId, bool recount);
    void ConfigureTree();
    void BuildMenu();
    QTreeWidgetItem* AddLines(const PageLine& line);
    void ApplyExpansion(QTreeWidgetItem* item, const PageLine& line);

    BoardStore& store_;
    ClientSettings& settings_;
    ActivityState& activity_;
    QTreeWidget* tvBoard_;
    QLineEdit* lePageNumber_;
    QProgressBar* pbUpdateStatus_;
    BoardActions& actions_;
    MessagePane& pane_;
    UnreadCounter& counter_;
    QVector<int> pageThemes_;
    int currentPage_ = 1;
    bool pageBuilding_ = false;
    QMenu* meTreePopup_ = nullptr;
};

} // namespace brevanto
