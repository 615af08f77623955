#pragma once

#include <QDialog>

class QDate;
class QDateEdit;
class QLabel;

namespace brevanto {

// The date prompt: a wrapping label over a date picker, "ОК" and "Отмена".
class TfmGetDate final : public QDialog {
    Q_OBJECT
public:
    explicit TfmGetDate(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* lblText() const { return lblText_; }
    [[nodiscard]] QDateEdit* dtpDate() const { return dtpDate_; }

private:
    QLabel* lblText_ = nullptr;
    QDateEdit* dtpDate_ = nullptr;
};

// Asks for a date; true when confirmed, with date set to the choice. A null date starts at today.
bool AskDate(QWidget* parent, const QString& caption, const QString& prompt, QDate& date);

} // namespace brevanto
