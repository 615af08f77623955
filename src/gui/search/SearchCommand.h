#pragma once

#include "core/board/SearchRequest.h"
#include "core/store/SearchResult.h"

#include <QObject>

#include <functional>
#include <memory>

namespace brevanto {

class ActivityState;
class BoardActions;
class BoardPage;
class BoardSelection;
class UiHost;
enum class Activity : int;

// The search command: from the idle board it asks for the conditions, finds the messages and
// shows the themes that hold them, newest hit first, page by page (each page finds only what it
// shows, under the busy cursor); from the search results or
// a single theme it returns to the first page of the board. Its caption and picture follow the
// activity.
class SearchCommand final : public QObject {
    Q_OBJECT
public:
    // What a condition finds, filled as the pages ask.
    using Finder = std::function<std::unique_ptr<SearchResult>(const SearchCondition&)>;

    SearchCommand(Finder finder, ActivityState& activity, UiHost& ui, BoardActions& actions, BoardPage& page,
                  BoardSelection& selection, QObject* parent = nullptr);

    void RunSearch();

    [[nodiscard]] const SearchMemory& Memory() const { return memory_; }

private:
    void Search();
    void Return();
    void FollowActivity(Activity activity);

    Finder finder_;
    ActivityState& activity_;
    UiHost& ui_;
    BoardActions& actions_;
    BoardPage& page_;
    BoardSelection& selection_;
    SearchMemory memory_;
};

} // namespace brevanto
