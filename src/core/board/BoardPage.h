#pragma once

#include "core/board/CommandState.h"
#include "core/board/PageModel.h"

#include <QObject>
#include <QVector>

#include <memory>

namespace brevanto {

class ActivityState;
class BoardSelection;
class UnreadCounter;
class WorkHost;
struct ClientSettings;

// Which line a page just built makes current.
struct PagePick final {
    enum class Line {
        Keep,    // none chosen: the view publishes whatever it has
        Message, // the message's line, or no line when it is not on the page
        First,   // the first line of the page
    };
    Line What = Line::Keep;
    int Id = 0;
    // Brings the chosen line into view.
    bool Reveal = false;
};

// The board's page state: which page is shown and how the page model is filled for the
// activity (a page of themes, a page of search hits, one theme), which line is current after a
// rebuild, and which page commands apply. The views follow its signals.
class BoardPage final : public QObject {
    Q_OBJECT
public:
    BoardPage(PageModel& model, BoardSelection& selection, UnreadCounter& counter, const ClientSettings& settings,
              ActivityState& activity, WorkHost& work, QObject* parent = nullptr);

    // Rebuilds the page for the activity and the current page, then picks a line: the message
    // (0: the current one, kept when the settings say so, else the first line).
    void BuildPage(int selectId);
    void SetPage(int page);
    // Goes to the page unless it is not a page or already shown.
    void GoToPage(int page);
    // Page 1, with no newer page to go to.
    void GoToFirstPage();
    void ShowSingleTheme(int themeId);
    // Shows what a search found from its first page. Pages already shown are drawn again from
    // what it computed for them.
    void ShowSearchResult(std::unique_ptr<SearchResult> found);
    // From the search results or a single theme back to the first page of the forum's themes.
    void ReturnToThemes();

    [[nodiscard]] const QVector<int>& PageThemes() const { return model_.Themes(); }
    [[nodiscard]] int CurrentPage() const { return currentPage_; }
    [[nodiscard]] const PageCommands& Commands() const { return commands_; }

signals:
    // The old lines go: until Built nothing is current.
    void Building();
    // The model holds the new page; the views make the picked line current.
    void Built(const brevanto::PagePick& pick);
    void PageChanged(int page);
    void CommandsChanged(const brevanto::PageCommands& commands);

private:
    void Build(int selectId, bool recount);
    // Runs a step of a build begun; when it fails the build ends with no line picked.
    template <class Work>
    void FinishingBuild(Work work);
    void Fill(bool recount);
    void SetCommands(const PageCommands& commands);
    [[nodiscard]] PageOptions Options() const;

    PageModel& model_;
    BoardSelection& selection_;
    UnreadCounter& counter_;
    const ClientSettings& settings_;
    ActivityState& activity_;
    WorkHost& work_;
    std::unique_ptr<SearchResult> found_ = std::make_unique<SearchResult>();
    int currentPage_ = 1;
    PageCommands commands_;
};

} // namespace brevanto
