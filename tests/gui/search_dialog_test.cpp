/*
 * Drives the search-conditions dialog directly, without the main window. The first test checks
 * that the dialog opens with the phrase field focused and its text selected, so typing replaces
 * the phrase while the nick and the case flag keep their values. The second test checks that Enter
 * accepts the dialog through the default OK button and Esc rejects it.
 */
#include "gui/search/TfmSearchCondition.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace brevanto;
using namespace Qt::StringLiterals;

namespace {

TEST(SearchDialog, OpensOnTheRememberedPhraseChosenSoThatTypingReplacesIt)
{
    TfmSearchCondition dialog;
    dialog.SetValues({u"шины"_s, u"ivan"_s, true});
    dialog.show();
    // Waiting for activation makes focusWidget refer to the dialog's own widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.windowTitle(), u"Условия поиска"_s);
    auto* phrase = dialog.findChild<QLineEdit*>(u"edText"_s);
    ASSERT_NE(phrase, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), phrase);
    EXPECT_EQ(phrase->selectedText(), u"шины"_s);

    // Keys go to the focused field, and the selection is replaced rather than extended.
    QTest::keyClicks(QApplication::focusWidget(), u"diski"_s);
    EXPECT_EQ(dialog.Values().Phrase, u"diski"_s);
    EXPECT_EQ(dialog.Values().Nick, u"ivan"_s);
    EXPECT_TRUE(dialog.Values().CaseSensitive);
}

TEST(SearchDialog, EnterTakesTheConditionsAndEscLeavesThem)
{
    const struct {
        const char* name;
        Qt::Key key;
        QDialog::DialogCode result;
    } cases[] = {
        {"Enter presses the default button, OK", Qt::Key_Return, QDialog::Accepted},
        {"Esc cancels", Qt::Key_Escape, QDialog::Rejected},
    };
    // Each case builds a fresh dialog, because the key press closes the previous one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfmSearchCondition dialog;
        dialog.SetValues({u"шины"_s, QString(), false});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* ok = dialog.findChild<QPushButton*>(u"bbOk"_s);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), u"ОК"_s);
        EXPECT_TRUE(ok->isDefault());
        QTest::keyClick(QApplication::focusWidget(), c.key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
}

} // namespace
