#pragma once

#include <QObject>
#include <functional>

class QDate;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace brevanto {

class Board;
class BoardActions;
class BoardTreeView;
class MessagePane;
class UiHost;

// The commands that move through the board, and the keys the main window sees before any control.
// Moves go to the selection through the tree view, which walks the lines as they are shown.
class BoardNavigator final : public QObject {
    Q_OBJECT
public:
    using DateAsker = std::function<bool(const QString& caption, const QString& prompt, QDate& date)>;

    BoardNavigator(Board& board, BoardTreeView& tree, MessagePane& pane, BoardActions& actions, UiHost& ui,
                   QWidget* window, QLineEdit* lePageNumber, QObject* parent = nullptr);

    void SetDateAsker(DateAsker asker) { askDate_ = std::move(asker); }

    void NextUnread();
    void PrevUnread();
    void NextTheme();
    void PrevTheme();
    void ExpandBranch();
    void CollapseBranch();
    void ExpandTheme();
    void JumpToDate();
    void NextPage();      // newer
    void PreviousPage();  // older
    void lePageNumberEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool HandleKey(QKeyEvent* key, QObject* receiver);
    [[nodiscard]] bool InWindow(QObject* receiver) const;

    Board& board_;
    BoardTreeView& tree_;
    MessagePane& pane_;
    BoardActions& actions_;
    UiHost& ui_;
    QWidget* window_;
    QLineEdit* lePageNumber_;
    DateAsker askDate_;
};

} // namespace brevanto
