/*
 * Builds the borderless about box. A raised panel filling the fixed-size dialog holds the picture
 * and title row, the thanks lines, a separator and the three figures passed in through AboutLines.
 * A mouse press anywhere closes it with Accepted.
 */
#include "gui/app/TfmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace brevanto {

namespace {

// A label in an 11-pixel font; the object name is set only when one is given.
QLabel* Line(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    return label;
}

} // namespace

TfmAbout::TfmAbout(const AboutLines& lines, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmAbout"));
    // Fixed at 452 by 367 pixels; the frameless hint leaves no title bar or border.
    setFixedSize(452, 367);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlAbout"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    // Zero margins, so the raised panel's frame forms the box's visible edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("imgAbout"));
    picture->setFrameShape(QFrame::Box);
    picture->setFixedSize(160, 107);
    picture->setAlignment(Qt::AlignCenter);
    // The application icon drawn at 96 by 96 and centred in the 160 by 107 framed box.
    picture->setPixmap(QIcon(QStringLiteral(":/icons/app.svg")).pixmap(96, 96));

    auto* title = new QLabel(QStringLiteral("Brevanto Client"), panel);
    QFont titleFont = title->font();
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* version = Line(lines.Version, panel, "laVersion");
    auto* freeLine = Line(QStringLiteral("Программа распространяется бесплатно"), panel);
    freeLine->setAlignment(Qt::AlignRight);
    // The box has a fixed width: the authors' line wraps rather than runs past its edge.
    auto* authors = Line(QStringLiteral("Авторы: лунозерские автолюбители"), panel, "laAuthors");
    authors->setWordWrap(true);
    auto* right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(authors);
    right->addWidget(version);
    // The stretch pushes the free-distribution line to the bottom of the right-hand column.
    right->addStretch(1);
    right->addWidget(freeLine);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    // The text column takes all the width the picture leaves.
    top->addLayout(right, 1);

    auto* thanks = Line(QStringLiteral("Благодарности"), panel);
    QFont thanksFont = thanks->font();
    thanksFont.setBold(true);
    thanksFont.setUnderline(true);
    thanks->setFont(thanksFont);

    auto* separator = new QFrame(panel);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(top);
    layout->addWidget(thanks);
    layout->addWidget(Line(QStringLiteral("Всем, кто писал на форум и сообщал об ошибках;"), panel));
    layout->addWidget(Line(QStringLiteral("тем, кто проверял новые версии клиента;"), panel));
    layout->addWidget(Line(QStringLiteral("хозяевам сервера форума за терпение."), panel));
    // Extra height goes above the separator, keeping the three figures at the bottom.
    layout->addStretch(1);
    layout->addWidget(separator);
    layout->addWidget(Line(lines.MessageCount, panel, "lblMessageCount"));
    layout->addWidget(Line(lines.FirstMessageDate, panel, "lblFirstMessageDate"));
    layout->addWidget(Line(lines.AuthorMessageCount, panel, "lblAuthorMessageCount"));
}

void TfmAbout::mousePressEvent(QMouseEvent* event)
{
    // Accepted so the press goes no further; accept() then closes the dialog and ends exec().
    event->accept();
    accept();
}

} // namespace brevanto
