#pragma once

#include <QObject>

class QTreeWidget;

namespace brevanto {

class BoardActions;
class BoardPage;
class BoardStore;
class UnreadCounter;

// Marking a whole theme read and a branch as of no interest.
class ThemeStateCommands final : public QObject {
    Q_OBJECT
public:
    ThemeStateCommands(BoardStore& store, BoardPage& page, BoardActions& actions, UnreadCounter& counter,
                       QObject* parent = nullptr);

    void MarkThemeRead();
    void ToggleInterest();

private:
    BoardStore& store_;
    BoardPage& page_;
    BoardActions& actions_;
    UnreadCounter& counter_;
    QTreeWidget* tvBoard_;
};

} // namespace brevanto
