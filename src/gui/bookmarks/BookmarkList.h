#pragma once

#include <QTreeWidget>

namespace brevanto {

// The list of the bookmarks tab: one row per bookmark of the group shown, each row carrying the
// bookmark's number. Rows are dragged out with their numbers (never moved out of the list). Its
// keys are its own while it has the focus: Enter opens, F2 edits, Del deletes, Ctrl+C (Ctrl+Ins)
// copies the link, whatever the window's commands bind them to.
class BookmarkList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit BookmarkList(QWidget* parent = nullptr);

    // The number a row carries.
    [[nodiscard]] static qint32 IdOf(const QTreeWidgetItem* item);
    static void SetId(QTreeWidgetItem* item, qint32 id);
    // The rows selected, in list order.
    [[nodiscard]] QList<qint32> SelectedIds() const;
    // The row the single-bookmark commands work on: the current row when it is selected, else
    // the first selected one; nullptr with nothing selected.
    [[nodiscard]] QTreeWidgetItem* ChosenItem() const;

    // What a key asks of the list; None for a key that is not its own.
    enum class KeyCommand { None, Open, Edit, Delete, CopyLink };
    [[nodiscard]] static KeyCommand CommandOf(const QKeyEvent* event);

signals:
    void KeyCommandRequested(brevanto::BookmarkList::KeyCommand command);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    [[nodiscard]] QStringList mimeTypes() const override;
    [[nodiscard]] QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
};

} // namespace brevanto
