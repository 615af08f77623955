/*
 * Tests the exception report dialog and the rich label it uses. The dialog tests check its title
 * and size, the button captions, the technical-info toggle driven by one button, and the result
 * each closing button leaves. The label tests cover the layout it computes. It joins line breaks
 * into one paragraph and cuts the text with dots when the height is too small. It hyphenates a
 * word wider than the label and reads the tag language for fonts, colours, breaks and alignment,
 * including the hook through which the owner adjusts a font.
 */
#include "gui/report/RichLabelLayout.h"
#include "gui/report/TTarvicRichLabel.h"
#include "gui/report/TfmExceptionDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// Finds a push button by object name; nullptr when the dialog has none.
QPushButton* Button(const QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(ReportDialog, ShowsItsTextsAndTogglesTheTechnicalReportWithItsPrintButton)
{
    TfmExceptionDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bug Dialog"));
    EXPECT_EQ(dialog.size(), QSize(491, 377));
    const struct {
        const char* name;
        const char* text;
    } buttons[] = {
        {"BitBtn1", "Игнорировать..."},
        {"BitBtn2", "Отправить сообщение разработчикам"},
        {"BitBtn3", "Тех. Инфо."},
        {"bPrint", "Печать...."},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(Button(dialog, b.name), nullptr);
        EXPECT_EQ(Button(dialog, b.name)->text(), QString::fromUtf8(b.text));
    }
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("laAttention"))->text(), QStringLiteral("Внимание!"));
    EXPECT_TRUE(dialog.yrlCaption()->Caption().startsWith(QStringLiteral("В большинстве случаев")));

    // The technical report and the print button start hidden, and each click on BitBtn3 flips
    // both, so three clicks give shown, hidden, shown.
    dialog.TecInfo()->setPlainText(QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "));
    EXPECT_FALSE(dialog.TecInfo()->isVisible());
    EXPECT_FALSE(Button(dialog, "bPrint")->isVisible());
    const bool shownAfter[] = {true, false, true};
    for (const bool shown : shownAfter) {
        Button(dialog, "BitBtn3")->click();
        EXPECT_EQ(dialog.TecInfo()->isVisible(), shown);
        EXPECT_EQ(Button(dialog, "bPrint")->isVisible(), shown);
    }
    // No printer here: printing does nothing and raises nothing.
    Button(dialog, "bPrint")->click();
    // The report text is unchanged by printing.
    EXPECT_EQ(dialog.TecInfo()->toPlainText(), QStringLiteral(" ИНФОРМАЦИЯ ОБ ОШИБКЕ: "));
}

TEST(ReportDialog, TheOKAndCancelButtonsEndTheDialog)
{
    const struct {
        const char* button;
        int result;
    } cases[] = {{"BitBtn1", QDialog::Rejected}, {"BitBtn2", QDialog::Accepted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        TfmExceptionDialog dialog;
        dialog.show();
        Button(dialog, c.button)->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
    }
}

TEST(RichLabel, TheDialogsCaptionFlowsAndEndsWithDotsWhenTheLabelIsTooSmall)
{
    TfmExceptionDialog dialog;
    EXPECT_FALSE(dialog.yrlNote()->Layout().truncated);
    TTarvicRichLabel* caption = dialog.yrlCaption();
    const RichLayout full = caption->Layout();
    EXPECT_FALSE(full.truncated);
    EXPECT_GT(full.lines.size(), 1U);
    // A height of three text lines is less than the caption needs, so the layout must cut it and
    // end it with dots.
    caption->resize(caption->width(), QFontMetrics(caption->font()).height() * 3);
    const RichLayout cut = caption->Layout();
    EXPECT_TRUE(cut.truncated);
    EXPECT_TRUE(cut.Text().endsWith(QStringLiteral("...")));
    EXPECT_LT(cut.Text().size(), full.Text().size());
}

TEST(RichLabel, LineBreaksOfTheCaptionAndHeaderBecomeOneParagraph)
{
    // Header and caption are trimmed and joined with no space between them; each CR LF or LF
    // inside becomes one space.
    EXPECT_EQ(RichLabelText(QStringLiteral(" Note:\r\n"), QStringLiteral("first\r\nsecond\nthird ")),
              QStringLiteral("Note:first second third"));
    TTarvicRichLabel label;
    label.resize(2000, 200);
    label.SetCaption(QStringLiteral("first\r\nsecond\r\nthird"));
    const RichLayout layout = label.Layout();
    EXPECT_EQ(layout.Text(), QStringLiteral("first second third"));
}

TEST(RichLabel, HyphenationKeepsTheFinalVowelsWithTheLetterBeforeThem)
{
    const struct {
        const char* word;
        // head is the number of letters before the hyphen: Переполнение at 9 gives Переполне and
        // ние, программа at 7 gives програм and ма.
        int head; // -1: not hyphenated
    } cases[] = {
        {"Переполнение", 9},  // Переполне-ние
        {"программа", 7},     // програм-ма
        {"стол.", 3},         // сто-л.
        {"ба", -1},           // only the vowel and the letter before it
        {"ая", -1},           // nothing would be left
        {"а", -1},
        {"кт", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const auto split = HyphenSplit(QString::fromUtf8(c.word));
        if (c.head < 0) {
            EXPECT_FALSE(split.has_value());
            continue;
        }
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->first, c.head);
    }
}

TEST(RichLabel, AWordWiderThanTheLabelIsSplitWithAHyphen)
{
    TTarvicRichLabel label;
    const QFontMetrics metrics(label.font());
    // The label is as wide as the word's first ten letters, narrower than the whole word, so the
    // layout breaks it where HyphenSplit does, after nine letters.
    label.resize(metrics.horizontalAdvance(QStringLiteral("Переполнен")), metrics.height() * 10);
    label.SetCaption(QStringLiteral("Переполнение"));
    EXPECT_EQ(label.Layout().Text(), QStringLiteral("Переполне-\nние"));
}

TEST(RichLabel, TagsSetFontsBreaksAndAlignment)
{
    TTarvicRichLabel label;
    label.resize(600, 400);
    std::vector<RFont> fonts;
    // Records each font the hook sees and forces its size to 20; the single recorded font shows
    // that only the FONT tag called it.
    label.OnSetFontHeight = [&fonts](RFont& font) {
        fonts.push_back(font);
        font.Size = 20;
    };
    // Warm is declared by the first tag and used by the FONT tag's COLOR; 1<2 and the unknown tag
    // stay as literal text.
    label.SetCaption(QStringLiteral("<COLORCONSTS Warm=#FF8000>plain <b>bold</b>, <FONT NAME=\"DejaVu Sans\" "
                                    "COLOR=Warm STYLE=[fsItalic]>warm</font><br>next <div align=RIGHT>right "
                                    "1<2 <unknown> x"));
    const RichLayout layout = label.Layout();
    EXPECT_EQ(layout.Text(), QStringLiteral("plain bold, warm\nnext\nright 1<2 <unknown> x"));
    ASSERT_EQ(fonts.size(), 1U);
    EXPECT_EQ(fonts[0].Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts[0].Color, QColor(0xFF, 0x80, 0x00));
    EXPECT_TRUE(fonts[0].Italic);
    ASSERT_EQ(layout.lines.size(), 3U);
    const auto& first = layout.lines[0].words;
    ASSERT_EQ(first.size(), 3U);
    EXPECT_TRUE(first[1].fragments[0].Font.bold());
    // The comma has no space before it, so it joins bold as a second fragment of the same word.
    EXPECT_EQ(first[1].fragments.size(), 2U) << "the comma stays with its word";
    EXPECT_EQ(first[2].fragments[0].Font.pointSize(), 20) << "the owner adjusted the font";
    EXPECT_EQ(layout.lines[2].align, Qt::AlignRight);
}

} // namespace
