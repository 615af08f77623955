#pragma once

#include "core/ui/UiHost.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace brevanto {

// The bookmark dialog: the group (typed or picked from the groups there are) and the comment;
// "ОК" and "Отмена". OK hands both to the request's Accept and closes only when it kept them;
// otherwise the reason shows in the dialog and nothing typed is lost.
class TfmBookmarkEdit final : public QDialog {
    Q_OBJECT
public:
    explicit TfmBookmarkEdit(BookmarkDialogRequest request, QWidget* parent = nullptr);

    [[nodiscard]] QString Group() const;
    [[nodiscard]] QString Comment() const;

private:
    void bbOkClick();

    BookmarkDialogRequest request_;
    QComboBox* cbGroupName_ = nullptr;
    QLineEdit* edDescription_ = nullptr;
    QLabel* laProblem_ = nullptr;
};

} // namespace brevanto
