/*
 * Builds the news window, with a plain-text box that takes all extra height above a right-aligned
 * close button, and fills the box with a digest on request.
 */
#include "gui/news/TfmNews.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevanto {

TfmNews::TfmNews(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("fmNews"));
    setWindowTitle(QStringLiteral("Дайджест автоновостей на Lunoskar"));
    setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
    setSizeGripEnabled(true);

    reNews_ = new QPlainTextEdit(this);
    reNews_->setObjectName(QStringLiteral("reNews"));
    reNews_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("bbClose"));
    // Not auto-default, so the button does not become the dialog's default when it takes focus,
    // and Enter is not routed to it.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reNews_, 1);
    layout->addLayout(bottom);
    resize(585, 490);
}

void TfmNews::SetDigest(const QString& digest)
{
    reNews_->clear();
    // The box keeps one break per CR or LF; a plain-text box only knows LF.
    QString text = digest;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    reNews_->setPlainText(text);
}

} // namespace brevanto
