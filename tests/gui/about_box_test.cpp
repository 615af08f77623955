/*
 * Opens the main window's about box through its command and checks what it shows: the client
 * version, how many messages the local copy holds, the date of the first one and how many the
 * logged-in member wrote. Show schedules a zero-delay timer and then triggers the command. The
 * code relies on trigger not returning until the box closes, so the timer runs while the box is
 * open: it reads the labels, presses the mouse on one part and closes the box if the press did
 * not. The texts come back in an AboutShown that the timer fills through a reference.
 */
#include "BoardWindowFixture.h"

#include "core/app/AppInfo.h"
#include "gui/app/TfmAbout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

using namespace brevanto;
using namespace brevanto::test;
using namespace Qt::StringLiterals;

namespace {

// Used to set a message 400 days in the past.
constexpr int kMinutesPerDay = 60 * 24;
// As many letters as the AUTHOR column holds.
constexpr char kFullColumn[] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx";
// sizeof counts the terminating zero, so the string holds exactly 50 letters.
static_assert(sizeof(kFullColumn) - 1 == 50);

// The texts of the about box's lines, as it showed them.
struct AboutShown {
    QString version;
    QString messageCount;
    QString firstMessageDate;
    QString authorMessageCount;
    // True only when the mouse press itself hid the box, not the reject that follows.
    bool closedByClick = false;
};

class AboutBox : public BoardWindowTest {
protected:
    // Opens the box by its command, reads it and clicks the given part of it.
    AboutShown Show(const char* clickOn = "lblMessageCount")
    {
        AboutShown shown;
        // shown is captured by reference; this holds only because trigger below returns after the
        // box has closed.
        QTimer::singleShot(0, window.get(), [this, &shown, clickOn] {
            auto* about = window->findChild<TfmAbout*>(QStringLiteral("fmAbout"));
            if (!about || !about->isVisible())
                return;
            const auto text = [about](const char* name) {
                const QLabel* label = about->findChild<QLabel*>(QString::fromLatin1(name));
                // A label that is not found reads as a placeholder text, so the comparison fails
                // with a visible value rather than an empty one.
                return label ? label->text() : QStringLiteral("<missing>");
            };
            shown.version = text("laVersion");
            shown.messageCount = text("lblMessageCount");
            shown.firstMessageDate = text("lblFirstMessageDate");
            shown.authorMessageCount = text("lblAuthorMessageCount");
            const QString part = QString::fromLatin1(clickOn);
            // findChild searches only descendants, so the box's own name ("fmAbout") is matched
            // directly against the box.
            QWidget* target = about->objectName() == part ? about : about->findChild<QWidget*>(part);
            if (target) {
                // The press lands 2 pixels in from the target's top-left corner.
                const QPointF inside(2, 2);
                QMouseEvent press(QEvent::MouseButtonPress, inside, target->mapToGlobal(inside), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
            }
            shown.closedByClick = !about->isVisible();
            // A box the click left open is rejected so trigger returns and the next case can open
            // it again.
            if (about->isVisible())
                about->reject();
        });
        window->findChild<QAction*>(QStringLiteral("aApplicationAbout"))->trigger();
        return shown;
    }
};

} // namespace

TEST_F(AboutBox, ShowsTheVersionAndTheFiguresOfTheLocalCopy)
{
    const QDateTime now = QDateTime::currentDateTime();
    // 60 × 400 × 1440 seconds is 400 days, the age of the oldest message added below. Its date in
    // the current locale's short format is the expected first date.
    const QString firstDate =
        QLocale().toString(now.addSecs(-60LL * 400 * kMinutesPerDay).date(), QLocale::ShortFormat);
    const struct {
        const char* name;
        std::function<void(BoardData&)> add;
        QString login;
        QString messageCount;
        QString firstMessageDate;
        QString authorMessageCount;
    } cases[] = {
        {"an empty copy", [](BoardData&) {}, QStringLiteral("член"),
         QStringLiteral("На данный момент в базе клиента 0 сообщений"), QString(),
         QStringLiteral("Вами написано 0 сообщений")},
        {"an unsent message counts in both totals",
         [](BoardData& data) {
             // Message 10 by the login, 400 days old; 11 by another author; 5 flagged as an answer
             // and written by the login. All three count in the copy, and 10 and 5 count for the
             // member.
             data.Add({{.id = 10, .author = "член", .minutesAgo = 400 * kMinutesPerDay},
                       {.id = 11, .parent = 10, .theme = 10, .author = "другой", .minutesAgo = 30},
                       {.id = 5, .parent = 10, .theme = 10, .isAnswer = "T", .author = "член", .minutesAgo = 1}});
         },
         QStringLiteral("член"), QStringLiteral("На данный момент в базе клиента 3 сообщений"),
         QStringLiteral("Первое из них от ") + firstDate, QStringLiteral("Вами написано 2 сообщений")},
        {"no login leaves the own line empty", [](BoardData&) {}, QString(),
         QStringLiteral("На данный момент в базе клиента 3 сообщений"),
         QStringLiteral("Первое из них от ") + firstDate, QString()},
        {"a login with quotes is a value, not SQL",
         [](BoardData& data) { data.Add({{.id = 12, .author = "o'neil' or ''='"}}); },
         QStringLiteral("o'neil' or ''='"), QStringLiteral("На данный момент в базе клиента 4 сообщений"),
         QStringLiteral("Первое из них от ") + firstDate, QStringLiteral("Вами написано 1 сообщений")},
        {"a login longer than the author column is nobody's", [](BoardData&) {}, QString::fromLatin1(kFullColumn) + u'z',
         QStringLiteral("На данный момент в базе клиента 4 сообщений"),
         QStringLiteral("Первое из них от ") + firstDate, QStringLiteral("Вами написано 0 сообщений")},
        {"a login as long as the column, trailing blanks aside",
         [](BoardData& data) { data.Add({{.id = 13, .author = kFullColumn}}); }, QString::fromLatin1(kFullColumn) + u"   "_s,
         QStringLiteral("На данный момент в базе клиента 5 сообщений"),
         QStringLiteral("Первое из них от ") + firstDate, QStringLiteral("Вами написано 1 сообщений")},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // db keeps what earlier cases added, so the copy totals run 0, 3, 3, 4, 4, 5. A 51-letter
        // login matches no 50-letter author, while 50 letters plus trailing blanks matches author
        // 13.
        c.add(db);
        settings.Login = c.login;
        const AboutShown shown = Show();
        EXPECT_EQ(shown.version, QStringLiteral("Версия ") + ClientVersion());
        EXPECT_EQ(shown.messageCount, c.messageCount);
        EXPECT_EQ(shown.firstMessageDate, c.firstMessageDate);
        EXPECT_EQ(shown.authorMessageCount, c.authorMessageCount);
    }
}

TEST_F(AboutBox, AClickAnywhereClosesIt)
{
    Open();
    // "fmAbout" is the box itself and the others are its parts, so a press is tried on each
    // region.
    for (const char* part : {"lblMessageCount", "laVersion", "imgAbout", "pnlAbout", "fmAbout"}) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(Show(part).closedByClick);
    }
}

TEST_F(AboutBox, EveryLineFitsTheFixedBox)
{
    Open();
    QStringList cut;
    // Same timer pattern as Show: the check runs while the box is open.
    QTimer::singleShot(0, window.get(), [this, &cut] {
        auto* about = window->findChild<TfmAbout*>(QStringLiteral("fmAbout"));
        if (!about)
            return;
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            // A word-wrapped label is measured by the height it needs at its width; any other
            // label by its preferred width. A label that needs more than it has is cut.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().width();
            const int room = label->wordWrap() ? label->height() : label->width();
            if (needed > room)
                cut << label->text();
        }
        // Closes the box so trigger can return.
        about->reject();
    });
    window->findChild<QAction*>(QStringLiteral("aApplicationAbout"))->trigger();
    // Every cut text is joined into the failure message.
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
}
