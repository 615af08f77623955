#pragma once

#include "core/board/SearchRequest.h"

#include <QObject>

#include <functional>

namespace brevanto {

class ActivityState;
class BoardActions;
class BoardPage;
class BoardSelection;
class UiHost;
enum class Activity : int;

// The search command: from the idle board it asks for the conditions, finds the messages and
// shows the themes that hold them, newest hit first, page by page; from the search results or
// a single theme it returns to the first page of the board. Its caption and picture follow the
// activity.
class SearchCommand final : public QObject {
    Q_OBJECT
public:
    // Finds the messages for a condition, newest first.
    using Finder = std::function<std::vector<FoundMessage>(const SearchCondition&)>;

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
