/*
 * Checks that installing the program's Qt translations makes Qt's own widgets show Russian: the
 * date prompt's weekday and month names, the calendar's month name, a line edit's standard context
 * menu and a dialog button box. The fixture installs the translator before each test. Afterwards
 * it removes and deletes the translator and restores the default locale captured when the fixture
 * was built.
 */
#include "gui/board/TfmGetDate.h"
#include "gui/shared/QtTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

using namespace brevanto;

namespace {

// Qt's texts as the program installs them, whatever the language of the desktop the tests run on
// (run them under LANG=C.UTF-8 to see the English a desktop would otherwise get); the test
// process gets its default locale and Qt's own texts back afterwards.
class QtTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        translator = InstallQtTranslations(*QCoreApplication::instance());
        ASSERT_NE(translator, nullptr) << "Qt's Russian catalogue is installed with the program";
    }
    void TearDown() override
    {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QLocale::setDefault(before);
    }

    // Captured at construction, before SetUp installs the translations.
    const QLocale before;
    QTranslator* translator = nullptr;
};

TEST_F(QtTranslationsTest, TheDatePromptNamesTheDayAndTheMonthInRussian)
{
    TfmGetDate prompt;
    // The date falls on a Monday in December, so the text must show both the Russian weekday and
    // the month in its genitive form.
    prompt.dtpDate()->setDate(QDate(2026, 12, 14));
    const QString shown = prompt.dtpDate()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("понедельник"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("декабря"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Monday"))) << shown.toStdString();

    const QCalendarWidget* calendar = prompt.dtpDate()->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    // The calendar's standalone month name is the nominative form, unlike the genitive one in the
    // edit's text.
    EXPECT_EQ(calendar->locale().standaloneMonthName(12), QStringLiteral("декабрь"));
}

TEST_F(QtTranslationsTest, QtsOwnMenusAndButtonsSpeakRussian)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("текст"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            items << action->text().remove(u'&').section(u'\t', 0, 0);
    }
    for (const QString& expected : {QStringLiteral("Отменить действие"), QStringLiteral("Вырезать"),
                                    QStringLiteral("Копировать"), QStringLiteral("Вставить"),
                                    QStringLiteral("Выделить всё")}) {
        EXPECT_TRUE(items.contains(expected)) << expected.toStdString() << " in " << items.join(u'|').toStdString();
    }

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Отмена"));
}

} // namespace
