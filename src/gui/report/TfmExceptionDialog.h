#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brevanto {

class TTarvicRichLabel;

// The report dialog: a warning, a request to describe what the member was doing, the technical
// report on demand (with printing), and the choice between ignoring the error (Cancel) and
// sending the report to the makers (OK). It shows what it is given and decides nothing else.
class TfmExceptionDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TfmExceptionDialog(QWidget* parent = nullptr);

    // The technical report, TecInfo.
    [[nodiscard]] QPlainTextEdit* TecInfo() const { return TecInfo_; }
    // The member's description, mDescr.
    [[nodiscard]] QPlainTextEdit* mDescr() const { return mDescr_; }
    [[nodiscard]] TTarvicRichLabel* yrlCaption() const { return yrlCaption_; }
    [[nodiscard]] TTarvicRichLabel* yrlNote() const { return yrlNote_; }

    // "Тех. Инфо.": shows or hides the report; the print button goes with it.
    void BitBtn3Click();
    // "Печать....": prints the report's lines to the default printer; without one, nothing.
    void bPrintClick();

private:
    QPlainTextEdit* TecInfo_ = nullptr;
    QPlainTextEdit* mDescr_ = nullptr;
    TTarvicRichLabel* yrlCaption_ = nullptr;
    TTarvicRichLabel* yrlNote_ = nullptr;
    QPushButton* BitBtn3_ = nullptr;
    QPushButton* bPrint_ = nullptr;
};

} // namespace brevanto
