/*
 * Checks the first-start notice of the board window. FirstStart::NoticeApplies and the visibility
 * of the pnlFirstStart frame must agree for empty or filled message stores and blank or set
 * logins. The notice's button must open the settings dialog, and entering a login there hides the
 * notice.
 */
#include "BoardWindowFixture.h"

#include "core/session/FirstStart.h"
#include "gui/app/TfmSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// The window on a first start: an empty copy and no login say what to do, and lead to the settings.
class FirstStartNoticeTest : public BoardWindowTest {
protected:
    // The frame found by object name, or null when the window has none.
    [[nodiscard]] QFrame* Notice() const { return Widget<QFrame>("pnlFirstStart"); }
};

TEST_F(FirstStartNoticeTest, TheNoticeShowsOnlyWhileTheCopyIsEmptyAndNoLoginIsSet)
{
    const struct {
        const char* name;
        bool messages;
        const char* login;
        bool shown;
    } cases[] = {
        {"empty copy, no login", false, "", true},
        {"empty copy, a login of blanks", false, "   ", true},
        {"empty copy, a login", false, "Пётр", false},
        {"messages, no login", true, "", false},
    };
    // Each row opens its own window and calls TearDown before the next row opens another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One message with id 1 is enough to make the copy non-empty.
        if (c.messages)
            db.Add({{.id = 1}});
        settings.Login = QString::fromUtf8(c.login);
        // The rule is checked on its own before the window is asked.
        EXPECT_EQ(FirstStart::NoticeApplies(session.Data(), settings), c.shown);
        Open();
        // Set again once the window exists, so it is judged with this row's login.
        settings.Login = QString::fromUtf8(c.login);
        window->show();
        ASSERT_NE(Notice(), nullptr);
        EXPECT_EQ(Notice()->isVisible(), c.shown);
        TearDown();
    }
}

TEST_F(FirstStartNoticeTest, ItsButtonOpensTheSettingsAndALoginThereEndsIt)
{
    Open();
    window->show();
    ASSERT_TRUE(Notice()->isVisible());
    EXPECT_EQ(Notice()->findChild<QLabel*>(QStringLiteral("laFirstStart"))->text(), FirstStart::NoticeText());
    bool opened = false;
    // Runs while the settings dialog opened by the button is up: it types a login and password and
    // presses OK.
    QTimer::singleShot(0, window.get(), [this, &opened] {
        auto* dialog = window->findChild<TfmSettings*>(QStringLiteral("fmSettings"));
        ASSERT_NE(dialog, nullptr);
        opened = dialog->isVisible();
        dialog->findChild<QLineEdit*>(QStringLiteral("edLogin"))->setText(QStringLiteral("Пётр"));
        dialog->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(QStringLiteral("secret"));
        dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    // The click returns only after the settings dialog has closed.
    Notice()->findChild<QPushButton*>(QStringLiteral("bbFirstStartSettings"))->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(settings.Login, QStringLiteral("Пётр"));
    // A login now set ends the notice at once.
    EXPECT_FALSE(Notice()->isVisible());
}

} // namespace
