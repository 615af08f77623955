#pragma once

class QAction;
class QLineEdit;
class QMainWindow;

namespace brevanto {

class BoardActions;

// The board's toolbars ("Сеть", "Сообщения", "Навигация" with the page number field) added to the
// window; returns the page number field.
QLineEdit* AddBoardToolbars(QMainWindow& window, BoardActions& actions, QAction* loadNews);
// The board's menus "Сообщения" and "Навигация" added to the window's menu bar.
void AddBoardMenus(QMainWindow& window, BoardActions& actions, QAction* loadNews);

} // namespace brevanto
