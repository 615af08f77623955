#include "gui/board/TfmGetDate.h"

#include "core/app/ProgramLocale.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace brevanto {

TfmGetDate::TfmGetDate(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmGetDate"));
    auto* layout = new QVBoxLayout(this);
    lblText_ = new QLabel(this);
    lblText_->setObjectName(QStringLiteral("lblText"));
    lblText_->setAlignment(Qt::AlignCenter);
    lblText_->setWordWrap(true);
    dtpDate_ = new QDateEdit(this);
    dtpDate_->setObjectName(QStringLiteral("dtpDate"));
    dtpDate_->setCalendarPopup(true);
    dtpDate_->setLocale(ProgramLocale());
    dtpDate_->setDisplayFormat(ProgramLocale().dateFormat(QLocale::LongFormat));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(lblText_);
    layout->addWidget(dtpDate_);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
}

bool AskDate(QWidget* parent, const QString& caption, const QString& prompt, QDate& date)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TfmGetDate dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.lblText()->setText(prompt);
    dialog.dtpDate()->setDate(date.isValid() ? date : QDate::currentDate());
    dialog.adjustSize();
    if (const QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = dialog.dtpDate()->date();
    return true;
}

} // namespace brevanto
