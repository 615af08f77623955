#pragma once

#include "core/board/PageModel.h"

#include <QObject>
#include <QVector>

#include <memory>

class QLineEdit;
class QProgressBar;

namespace brevanto {

class ActivityState;
class BoardActions;
class BoardSelection;
class BoardTreeView;
class UnreadCounter;
struct ClientSettings;

// The board's page state: which page is shown and how the page model is filled for the
// activity (a page of themes, a page of search hits, one theme), and which line is current
// after a rebuild. The tree view renders the model.
class BoardPage final : public QObject {
    Q_OBJECT
public:
    BoardPage(PageModel& model, BoardTreeView& tree, BoardSelection& selection, ClientSettings& settings,
              ActivityState& activity, QLineEdit* lePageNumber, QProgressBar* pbUpdateStatus, BoardActions& actions,
              UnreadCounter& counter, QObject* parent = nullptr);

    // Rebuilds the page for the activity and the current page, then selects and shows a line.
    void BuildPage(int selectId);
    void SetPage(int page);
    void GoToPage(int page);
    void ShowSingleTheme(int themeId);
    // What the search found; shown while the activity is the search results. Pages already
    // shown are drawn again from what it computed for them.
    void SetSearchResult(std::unique_ptr<SearchResult> found) { found_ = std::move(found); }

    [[nodiscard]] const QVector<int>& PageThemes() const { return model_.Themes(); }
    [[nodiscard]] int CurrentPage() const { return currentPage_; }

    void pcBoardChange(bool boardTabActive);

private:
    void Build(int selectId, bool recount);
    void Fill(bool recount);
    [[nodiscard]] PageOptions Options() const;

    PageModel& model_;
    BoardTreeView& tree_;
    BoardSelection& selection_;
    ClientSettings& settings_;
    ActivityState& activity_;
    QLineEdit* lePageNumber_;
    QProgressBar* pbUpdateStatus_;
    BoardActions& actions_;
    UnreadCounter& counter_;
    std::unique_ptr<SearchResult> found_ = std::make_unique<SearchResult>();
    int currentPage_ = 1;
};

} // namespace brevanto
