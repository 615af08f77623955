#pragma once

#include <QObject>

namespace brevanto {

class ActivityState;
class Board;
class BoardActions;
enum class Activity : int;

// The search command's action: it hands the command to the board, and its caption and picture
// follow the activity ("Поиск" from the idle board, "Вернуться" from the search results or a
// single theme).
class SearchCommand final : public QObject {
    Q_OBJECT
public:
    SearchCommand(Board& board, ActivityState& activity, BoardActions& actions, QObject* parent = nullptr);

private:
    void FollowActivity(Activity activity);

    BoardActions& actions_;
};

} // namespace brevanto
