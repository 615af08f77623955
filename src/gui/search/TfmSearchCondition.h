#pragma once

#include "core/ui/UiHost.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace brevanto {

// The search conditions dialog: the phrase, the nick and whether case counts; "ОК" and "Отмена".
class TfmSearchCondition final : public QDialog {
    Q_OBJECT
public:
    explicit TfmSearchCondition(QWidget* parent = nullptr);

    void SetValues(const SearchDialogValues& values);
    [[nodiscard]] SearchDialogValues Values() const;

private:
    QLineEdit* edText_ = nullptr;
    QLineEdit* edNick_ = nullptr;
    QCheckBox* cbCase_ = nullptr;
};

// Shows the dialog modally over parent; nullopt unless closed with OK.
[[nodiscard]] std::optional<SearchDialogValues> AskSearch(QWidget* parent, const SearchDialogValues& initial);

} // namespace brevanto
