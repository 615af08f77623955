#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace brevanto {

class Board;

// The news command: the board fetches the forum's feed as a digest, shown in its own window.
class NewsCommand final : public QObject {
    Q_OBJECT
public:
    NewsCommand(Board& board, QWidget* window);

    void LoadNews();

    [[nodiscard]] QAction* aNetworkLoadNews() const { return aNetworkLoadNews_; }

private:
    Board& board_;
    QWidget* window_;
    QAction* aNetworkLoadNews_ = nullptr;
};

} // namespace brevanto
