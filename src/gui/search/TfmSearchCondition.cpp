/*
 * Builds the search conditions dialog on a grid: labels above the phrase and nick fields, with the
 * case box and the OK/Cancel buttons spanning both columns. AskSearch fills the dialog from the
 * given values and runs it modally. It returns the entered values only when OK closes it.
 */
#include "gui/search/TfmSearchCondition.h"

#include "gui/shared/DialogParts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace brevanto {

TfmSearchCondition::TfmSearchCondition(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fmSearchCondition"));
    setWindowTitle(QStringLiteral("Условия поиска"));

    edText_ = new QLineEdit(this);
    edText_->setObjectName(QStringLiteral("edText"));
    edNick_ = new QLineEdit(this);
    edNick_->setObjectName(QStringLiteral("edNick"));
    auto* textLabel = new QLabel(QStringLiteral("Фраза"), this);
    textLabel->setBuddy(edText_);
    auto* nickLabel = new QLabel(QStringLiteral("Ник"), this);
    nickLabel->setBuddy(edNick_);
    cbCase_ = new QCheckBox(QStringLiteral("Учитывать регистр при поиске"), this);
    cbCase_->setObjectName(QStringLiteral("cbCase"));

    QDialogButtonBox* buttons = OkCancelButtons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(textLabel, 0, 0);
    layout->addWidget(edText_, 1, 0);
    layout->addWidget(nickLabel, 0, 1);
    layout->addWidget(edNick_, 1, 1);
    layout->addWidget(cbCase_, 2, 0, 1, 2);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // The phrase column gets three parts of any extra width for every one part the nick column
    // gets.
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    resize(484, 142);
}

void TfmSearchCondition::SetValues(const SearchDialogValues& values)
{
    edText_->setText(values.Phrase);
    edNick_->setText(values.Nick);
    cbCase_->setChecked(values.CaseSensitive);
    // The remembered phrase is chosen, so that typing a new one replaces it.
    edText_->selectAll();
    edText_->setFocus();
}

SearchDialogValues TfmSearchCondition::Values() const
{
    // Fields in the order Phrase, Nick, CaseSensitive, the same order in which SetValues reads
    // them.
    return {edText_->text(), edNick_->text(), cbCase_->isChecked()};
}

std::optional<SearchDialogValues> AskSearch(QWidget* parent, const SearchDialogValues& initial)
{
    // The dialog lives on the stack, so it and its children are destroyed on return; the values
    // are copied out by Values first.
    TfmSearchCondition dialog(parent);
    dialog.SetValues(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Values();
}

} // namespace brevanto
