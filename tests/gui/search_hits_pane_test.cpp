/*
 * Tests how the message pane marks search hits. In the viewer, each occurrence of the word gets an
 * extra selection in PaneHitMarks::kHighlight, so the marks never enter the document HTML and stay
 * out of copies. The subject header is drawn in the same colour when it holds the word. F3 and
 * Shift+F3 step through the hits and wrap at either end. Marks appear only on messages that are
 * hits, and they disappear when the member returns to the pages. The fixture's helpers read the
 * marks and the selection, and scan a grab of the subject label for highlight-coloured pixel
 * columns.
 */
#include "BoardWindowFixture.h"

#include "gui/board/MessagePane.h"
#include "gui/board/PaneHitMarks.h"

#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTextBrowser>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Theme 10 ("Зимние шины") with replies 11 (the word three times: in bold, in a later paragraph
// and in a link) and 12 (without it); theme 20 by Пётр holding the word, with a reply 21 by
// someone else that holds it too.
class SearchHitsPane : public BoardWindowTest {
protected:
    void SetUp() override
    {
        BoardWindowTest::SetUp();
        db.Add({{.id = 10, .text = "корень", .minutesAgo = 5000, .subj = "Зимние шины"},
                {.id = 11,
                 .parent = 10,
                 .theme = 10,
                 .text = "Куплю <B>ШИНЫ</B> и диски.\r\n\r\nСтарые шины: http://forum/шины",
                 .minutesAgo = 300},
                {.id = 12, .parent = 11, .theme = 10, .text = "ничего", .minutesAgo = 100},
                {.id = 20, .text = "продам шины", .author = "Пётр", .minutesAgo = 200},
                {.id = 21, .parent = 20, .theme = 20, .text = "шины тоже", .minutesAgo = 150}});
        Open();
        // The window is sized and shown so that the subject label has a real layout and a grab of
        // it contains drawn pixels.
        window->resize(800, 600);
        window->show();
        Page().BuildPage(0);
    }

    void Search(const char* phrase, const char* nick = "")
    {
        ui.QueueSearch(SearchDialogValues{QString::fromUtf8(phrase), QString::fromUtf8(nick), false});
        Actions().aSearch->trigger();
        // An ASSERT inside a void helper leaves only the helper, so callers keep running after a
        // failed search.
        ASSERT_EQ(activity.Current(), Activity::SearchResults);
    }
    void Select(int id)
    {
        ASSERT_NE(Line(id), nullptr);
        Tree()->setCurrentItem(Line(id));
    }
    [[nodiscard]] QTextBrowser* Viewer() const { return Widget<QTextBrowser>("meMsgText"); }
    // The text under each highlight of the viewer, in order.
    [[nodiscard]] QStringList Marked() const
    {
        QStringList marked;
        for (const QTextEdit::ExtraSelection& mark : Viewer()->extraSelections()) {
            // Every extra selection must carry the highlight colour, so other selections cannot be
            // counted as marks by mistake.
            EXPECT_EQ(mark.format.background().color(), PaneHitMarks::kHighlight);
            marked << mark.cursor.selectedText();
        }
        return marked;
    }
    [[nodiscard]] QString Selected() const { return Viewer()->textCursor().selectedText(); }
    // The columns of the header drawn in the highlight colour: first and last, or nullopt.
    [[nodiscard]] std::optional<std::pair<int, int>> HeaderHighlight() const
    {
        const QImage image = Widget<QLabel>("laSubj")->grab().toImage();
        std::optional<std::pair<int, int>> columns;
        // Scans by column. The first highlight pixel found in a column ends that column's scan.
        // The first column found is kept as the start, and each later one becomes the end. For
        // example, highlight pixels in columns 40 to 70 give {40, 70}; gaps between the two ends
        // are not detected.
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y) != PaneHitMarks::kHighlight)
                    continue;
                columns = std::pair(columns ? columns->first : x, x);
                break;
            }
        }
        return columns;
    }
};

} // namespace

TEST_F(SearchHitsPane, MarksTheWordWhereThePaneShowsItAndKeepsTheMarksOutOfTheCopy)
{
    Search("шины");
    Select(11);
    // Three marks: the bold uppercase ШИНЫ (matched regardless of case), the word in the later
    // paragraph, and the one inside the link.
    EXPECT_EQ(Marked(), (QStringList{QStringLiteral("ШИНЫ"), QStringLiteral("шины"), QStringLiteral("шины")}));
    EXPECT_FALSE(HeaderHighlight()) << "the subject does not hold the word";
    EXPECT_TRUE(Actions().aSearchNextHit->isEnabled());

    Viewer()->selectAll();
    Viewer()->copy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->hasHtml());
    // Neither the copied HTML nor the document's own HTML may name the highlight colour, because
    // the marks exist only as extra selections.
    EXPECT_FALSE(copied->html().contains(PaneHitMarks::kHighlight.name(), Qt::CaseInsensitive));
    EXPECT_FALSE(Viewer()->document()->toHtml().contains(PaneHitMarks::kHighlight.name(), Qt::CaseInsensitive));

    Select(10);
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_FALSE(Actions().aSearchNextHit->isEnabled());
    const std::optional<std::pair<int, int>> header = HeaderHighlight();
    ASSERT_TRUE(header);
    const QFontMetrics metrics(Widget<QLabel>("laSubj")->font());
    // The highlight must start after the width of "Зимние" and end before the width of "Зимние
    // шины (", so it covers only the word in the subject.
    EXPECT_GE(header->first, metrics.horizontalAdvance(QStringLiteral("Зимние")));
    EXPECT_LT(header->second, metrics.horizontalAdvance(QStringLiteral("Зимние шины (")));

    Select(12);
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_FALSE(HeaderHighlight());
}

TEST_F(SearchHitsPane, F3SelectsTheNextHitAndShiftF3ThePreviousGoingRound)
{
    // Across every action of the window, only aSearchNextHit holds F3 and only aSearchPreviousHit
    // holds Shift+F3, so neither key is bound twice.
    for (QAction* action : window->findChildren<QAction*>()) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_EQ(action->shortcuts().contains(QKeySequence(Qt::Key_F3)), action == Actions().aSearchNextHit);
        EXPECT_EQ(action->shortcuts().contains(QKeySequence(Qt::SHIFT | Qt::Key_F3)),
                  action == Actions().aSearchPreviousHit);
    }
    Search("шины");
    Select(11);
    const std::vector<TextRange> hits = view->Pane().HitMarks().TextHits();
    ASSERT_EQ(hits.size(), 3U);
    // From no selection, Next selects hit 0, then 1, then 2, and wraps to 0. Previous from 0 wraps
    // to 2 and then goes to 1.
    const struct {
        QAction* command;
        size_t hit;
    } steps[] = {
        {Actions().aSearchNextHit, 0},     {Actions().aSearchNextHit, 1},     {Actions().aSearchNextHit, 2},
        {Actions().aSearchNextHit, 0},     {Actions().aSearchPreviousHit, 2}, {Actions().aSearchPreviousHit, 1},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].command->trigger();
        EXPECT_EQ(Viewer()->textCursor().selectionStart(), hits[steps[i].hit].Start);
        EXPECT_EQ(Viewer()->textCursor().selectionEnd(), hits[steps[i].hit].End());
    }
    EXPECT_EQ(Selected(), QStringLiteral("шины"));
    // Reading hit 0's offsets from the plain text yields ШИНЫ, which shows that hit ranges use
    // plain-text positions.
    EXPECT_EQ(Viewer()->toPlainText().mid(hits[0].Start, hits[0].Length), QStringLiteral("ШИНЫ"));
}

TEST_F(SearchHitsPane, MarksOnlyHitsAndStopsWhenTheMemberReturnsToThePages)
{
    // With StayOnSelected on, the search keeps message 20 current instead of moving to the first
    // result.
    settings.StayOnSelected = true;
    Select(20);
    EXPECT_TRUE(Marked().isEmpty()) << "no search yet";
    // The nick filter makes 20 a hit, but not 21, which holds the word under another author.
    Search("шины", "Пётр");
    ASSERT_EQ(SelectedId(), 20) << "the message read stays current";
    EXPECT_EQ(Marked(), QStringList{QStringLiteral("шины")});
    Select(21);
    EXPECT_TRUE(Marked().isEmpty()) << "the word is there, but the author is not the one searched for";
    EXPECT_FALSE(Actions().aSearchNextHit->isEnabled());
    Select(20);
    EXPECT_EQ(Marked(), QStringList{QStringLiteral("шины")});
    EXPECT_TRUE(Actions().aSearchNextHit->isEnabled());

    // Leaving the results clears the marks and disables both hit commands, even on a message that
    // was a hit.
    Actions().aSearch->trigger();
    ASSERT_EQ(activity.Current(), Activity::Idle);
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_FALSE(Actions().aSearchNextHit->isEnabled());
    EXPECT_FALSE(Actions().aSearchPreviousHit->isEnabled());
    Select(20);
    EXPECT_TRUE(Marked().isEmpty());
    EXPECT_FALSE(HeaderHighlight());
}
