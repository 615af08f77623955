/*
 * Builds parts shared by several dialogs. The first is an OK/Cancel button box with OK as the
 * default; the second is a hidden, mouse-selectable, dark red, word-wrapping label for problems.
 */
#include "gui/shared/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace brevanto {

QDialogButtonBox* OkCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbOk"));
    // As the default button, OK is pressed when Enter is hit in the dialog.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    return buttons;
}

QLabel* ProblemLabel(QDialog* dialog)
{
    auto* label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("laProblem"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette warning = label->palette();
    warning.setColor(QPalette::WindowText, QColor(0xa0, 0, 0));
    label->setPalette(warning);
    // Starts hidden, so it takes no space in a layout until it is shown.
    label->hide();
    return label;
}

} // namespace brevanto
