#pragma once

#include <QObject>

namespace brevanto {

class Board;
class BoardActions;
class BoardTreeView;

// The commands that mark the current message's theme read and its branch as of no interest: the
// board does the work, the tree opens or closes the branch.
class ThemeStateCommands final : public QObject {
    Q_OBJECT
public:
    ThemeStateCommands(Board& board, BoardTreeView& tree, BoardActions& actions, QObject* parent = nullptr);

    void ToggleInterest();

private:
    Board& board_;
    BoardTreeView& tree_;
    BoardActions& actions_;
};

} // namespace brevanto
