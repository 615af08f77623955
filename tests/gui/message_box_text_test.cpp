#include "gui/app/GuiUiHost.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

struct ShownBox {
    bool found = false;
    Qt::TextFormat boxFormat = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QString labelText;
};

// Opens a box through the real UI host, reads it as it stands on the screen and closes it.
ShownBox ShowThroughHost(UiHost::BoxKind kind, const QString& text)
{
    ShownBox shown;
    QTimer::singleShot(0, qApp, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible())
                continue;
            shown.found = true;
            shown.boxFormat = box->textFormat();
            if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                shown.labelFormat = label->textFormat();
                shown.labelText = label->text();
            }
            box->done(QMessageBox::Ok);
        }
    });
    GuiUiHost host;
    (void)host.MessageBox(kind, QStringLiteral("Ошибка"), text, UiHost::Buttons::Ok, UiHost::Button::Ok);
    return shown;
}

} // namespace

// A server's or a database's text may hold markup; a box shows it as the characters it is made
// of, so that no link in it can be clicked.
TEST(MessageBoxText, TextFromOutsideIsShownAsPlainText)
{
    const struct {
        const char* name;
        UiHost::BoxKind kind;
        QString text;
    } cases[] = {
        {"a link in a server refusal", UiHost::BoxKind::Error,
         QStringLiteral("Сервер ответил: <a href='http://x'>x</a>")},
        {"markup in a database error", UiHost::BoxKind::Error,
         QStringLiteral("Column unknown\n<b>x</b>")},
        {"a whole page as a warning", UiHost::BoxKind::Warning,
         QStringLiteral("<html><body><a href=\"http://x/\">войти</a></body></html>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownBox shown = ShowThroughHost(c.kind, c.text);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(shown.boxFormat, Qt::PlainText);
        EXPECT_EQ(shown.labelFormat, Qt::PlainText);
        EXPECT_EQ(shown.labelText, c.text);
    }
}
