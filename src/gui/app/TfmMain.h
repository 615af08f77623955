#pragma once

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QWidget;

namespace brevanto {

class ActivityState;
class StatusPanels;

// The main window. A shell: it lays out the widgets and hands commands to the core.
class TfmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    [[nodiscard]] ActivityState& Activity() const { return *activity_; }
    [[nodiscard]] StatusPanels* sbMain() const { return sbMain_; }
    [[nodiscard]] QTabWidget* pcBoard() const { return pcBoard_; }
    [[nodiscard]] QTreeWidget* tvBoard() const { return tvBoard_; }
    [[nodiscard]] QWidget* pnlMessage() const { return pnlMessage_; }
    [[nodiscard]] QLabel* laSubj() const { return laSubj_; }
    [[nodiscard]] QTextBrowser* meMsgText() const { return meMsgText_; }
    [[nodiscard]] QCheckBox* cbAutoRefresh() const { return cbAutoRefresh_; }
    [[nodiscard]] QLabel* lblInvisible() const { return lblInvisible_; }
    [[nodiscard]] QLabel* laOnline() const { return laOnline_; }
    [[nodiscard]] QLabel* lblOnBoard() const { return lblOnBoard_; }
    [[nodiscard]] QLabel* lblBirthDays() const { return lblBirthDays_; }
    [[nodiscard]] QAction* aApplicationExit() const { return aApplicationExit_; }
    [[nodiscard]] QAction* aApplicationSettings() const { return aApplicationSettings_; }
    [[nodiscard]] QAction* aInvisibleMode() const { return aInvisibleMode_; }

    // The designed caption, kept until an activity that changes it ends.
    static QString DesignedCaption();

private:
    void CreateActions();
    void CreateWidgets();

    ActivityState* activity_ = nullptr;
    QAction* aApplicationExit_ = nullptr;
    QAction* aApplicationSettings_ = nullptr;
    QAction* aInvisibleMode_ = nullptr;
    QTabWidget* pcBoard_ = nullptr;
    QWidget* tsBoard_ = nullptr;
    QWidget* tsBookmarks_ = nullptr;
    QSplitter* boardSplitter_ = nullptr;
    QTreeWidget* tvBoard_ = nullptr;
    QWidget* pnlMessage_ = nullptr;
    QLabel* laSubj_ = nullptr;
    QTextBrowser* meMsgText_ = nullptr;
    QCheckBox* cbAutoRefresh_ = nullptr;
    QLabel* lblInvisible_ = nullptr;
    QLabel* laOnline_ = nullptr;
    QLabel* lblOnBoard_ = nullptr;
    QLabel* lblBirthDays_ = nullptr;
    StatusPanels* sbMain_ = nullptr;
};

} // namespace brevanto
