/*
 * Builds the fixed-size error report dialog with hand-placed geometry. A picture and two buttons
 * sit on the left, and a right-hand panel holds the warning, two rich labels, a description box
 * and a note. The technical-report box covers the same rectangle as that panel. The technical-info
 * button toggles that box and the print button together, and printing sends the report's lines to
 * PrintPlainLines. The two bottom buttons end the dialog with reject or accept, and the caller
 * reads the text boxes through the accessors.
 */
#include "gui/report/TfmExceptionDialog.h"

#include "gui/report/ReportPrinting.h"
#include "gui/report/TTarvicRichLabel.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace brevanto {
namespace {

// Client area in pixels, which setFixedSize keeps fixed so that the hand-placed children never
// have to move.
constexpr int kClientWidth = 491;
constexpr int kClientHeight = 377;
// The right panel and the technical report share this rectangle, so the report covers the panel
// exactly when it is shown.
const QRect kRightFrame(110, 8, 373, 322);

// Makes a bold, top-left, word-wrapped label at a fixed geometry. The parent owns it, so the
// returned pointer is only for further setup.
QLabel* BoldLabel(const QString& text, QWidget* parent, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TfmExceptionDialog::TfmExceptionDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmExceptionDialog"));
    setWindowTitle(QStringLiteral("Bug Dialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    picture->setAlignment(Qt::AlignCenter);
    // The current style's critical icon, rendered at 64 x 64 and centred in the 95 x 214 frame.
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64));
    picture->setGeometry(8, 8, 95, 214);

    BitBtn3_ = new QPushButton(QStringLiteral("Тех. Инфо."), this);
    BitBtn3_->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3_->setGeometry(8, 232, 95, 27);
    connect(BitBtn3_, &QPushButton::clicked, this, &TfmExceptionDialog::BitBtn3Click);
    bPrint_ = new QPushButton(QStringLiteral("Печать...."), this);
    bPrint_->setObjectName(QStringLiteral("bPrint"));
    bPrint_->setGeometry(8, 264, 95, 27);
    // Starts hidden; BitBtn3Click shows and hides it together with the report.
    bPrint_->hide();
    connect(bPrint_, &QPushButton::clicked, this, &TfmExceptionDialog::bPrintClick);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("pnlRight"));
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame->setGeometry(kRightFrame);
    // The inner width is 373 - 16 = 357, which leaves an 8-pixel margin on each side of the
    // panel's children.
    const int inner = kRightFrame.width() - 16;

    auto* heading = new QLabel(QStringLiteral("Внимание!"), frame);
    heading->setObjectName(QStringLiteral("laAttention"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(21);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(red);
    heading->setGeometry(8, 4, inner, 28);

    auto* rule = new QFrame(frame);
    rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
    QPalette blue = rule->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    rule->setPalette(blue);
    rule->setGeometry(8, 33, inner, 2);

    BoldLabel(QStringLiteral("Программа вызвала исключительную ситуацию."), frame, QRect(8, 38, inner, 18))
        ->setObjectName(QStringLiteral("laException"));

    yrlCaption_ = new TTarvicRichLabel(frame);
    yrlCaption_->setObjectName(QStringLiteral("yrlCaption"));
    yrlCaption_->SetCaption(QStringLiteral(
        "В большинстве случаев возможно нормальное продолжение работы. Для выяснения причин, которые привели к "
        "появлению ошибки и для ее устранения, необходимо уведомить о ней разработчиков, отправив им сообщение."));
    yrlCaption_->setGeometry(8, 58, inner, 86);

    BoldLabel(QStringLiteral("Пожалуйста, опишите свои действия до момента появления ошибки. Какую задачу вы "
                             "выполняли и что хотели получить в результате своих действий?"),
              frame, QRect(8, 144, inner, 62))
        ->setObjectName(QStringLiteral("laDescribe"));

    mDescr_ = new QPlainTextEdit(frame);
    mDescr_->setObjectName(QStringLiteral("mDescr"));
    mDescr_->setTabChangesFocus(true);
    mDescr_->setGeometry(8, 208, inner, 48);

    auto* noteFrame = new QFrame(frame);
    noteFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    noteFrame->setGeometry(8, 260, inner, 56);
    yrlNote_ = new TTarvicRichLabel(noteFrame);
    yrlNote_->setObjectName(QStringLiteral("yrlNote"));
    QFont noteFont = yrlNote_->font();
    noteFont.setPixelSize(10);
    yrlNote_->setFont(noteFont);
    yrlNote_->SetCaption(QStringLiteral(
        "Примечание: Для того, чтобы отправить сообщение необходимо иметь доступ к электронной почте (Novell "
        "GroupWise, Microsoft Mail, Microsoft Exchange, Microsoft Messaging....)"));
    // Placed at x = 4 and 4 pixels narrower than the note frame on each side, so the label stays
    // clear of the sunken border.
    yrlNote_->setGeometry(4, 3, inner - 8, 50);

    TecInfo_ = new QPlainTextEdit(this);
    TecInfo_->setObjectName(QStringLiteral("TecInfo"));
    TecInfo_->setReadOnly(true);
    TecInfo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    TecInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette memo = TecInfo_->palette();
    memo.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    memo.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    TecInfo_->setPalette(memo);
    // Same rectangle as the right panel; it is hidden at first so that the panel shows.
    TecInfo_->setGeometry(kRightFrame);
    TecInfo_->hide();

    auto* ignore = new QPushButton(QStringLiteral("Игнорировать..."), this);
    ignore->setObjectName(QStringLiteral("BitBtn1"));
    QFont bold = ignore->font();
    bold.setBold(true);
    ignore->setFont(bold);
    ignore->setGeometry(8, 340, 150, 29);
    // Ignoring rejects and sending accepts, so the caller tells them apart by the result of exec.
    connect(ignore, &QPushButton::clicked, this, &QDialog::reject);
    auto* send = new QPushButton(QStringLiteral("Отправить сообщение разработчикам"), this);
    send->setObjectName(QStringLiteral("BitBtn2"));
    send->setGeometry(166, 340, 317, 29);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    // Neither button becomes the default when it gets focus, so Enter does not accept or reject
    // the dialog through them.
    ignore->setAutoDefault(false);
    send->setAutoDefault(false);

    // Centred on the primary screen's available area; this is skipped when there is no primary
    // screen.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    mDescr_->setFocus();
}

void TfmExceptionDialog::BitBtn3Click()
{
    // Toggles on the report's current visibility, so repeated clicks alternate between showing and
    // hiding it, and the print button follows each time.
    const bool show = !TecInfo_->isVisible();
    TecInfo_->setVisible(show);
    bPrint_->setVisible(show);
    // Brought in front of its siblings so that it covers the right panel, which occupies the same
    // rectangle.
    if (show)
        TecInfo_->raise();
}

void TfmExceptionDialog::bPrintClick()
{
    // Each line of the report becomes one printed line; an empty report still gives one empty
    // line.
    PrintPlainLines(TecInfo_->toPlainText().split(u'\n'));
}

} // namespace brevanto
