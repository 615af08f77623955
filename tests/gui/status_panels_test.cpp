/*
 * Checks how the status bar panels size themselves inside a shown main window 1280 pixels wide.
 * The fixture adds the panels as a stretching permanent widget. The tests set panel texts through
 * SetPanelText, then compare PanelTextRoom and PanelWidth with the pixel width of each label's
 * text and with kDesignedWidths. A panel grows to fit the longest text it has had, keeps that
 * width when the text gets shorter, and the widths of all panels add up to the whole widget.
 */
#include "gui/shared/StatusPanels.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// The status bar of a window 1280 pixels wide, as the member sees it.
class StatusPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panels = new StatusPanels(&window);
        // Stretch factor 1 lets the panels take the free width of the status bar. The window is
        // sized and shown before any test runs, so the layout has given the panels real widths by
        // then.
        window.statusBar()->addPermanentWidget(panels, 1);
        window.resize(1280, 800);
        window.show();
    }

    [[nodiscard]] int TextWidth(int panel) const
    {
        // Labels are found by object name, so panel 2 is the child named sbMainPanel2. The width
        // is measured with the label's own font metrics, the same font the label draws with.
        const auto* label = panels->findChild<QLabel*>(QStringLiteral("sbMainPanel%1").arg(panel));
        return label->fontMetrics().horizontalAdvance(label->text());
    }

    QMainWindow window;
    StatusPanels* panels = nullptr;
};

TEST_F(StatusPanelsTest, EveryPanelShowsItsWholeTextAtOnce)
{
    const struct {
        int panel;
        QString text;
    } cases[] = {
        {0, QStringLiteral("Получено байт: 123456789 из 987654321")},
        {1, QStringLiteral("Непрочитанных: 1401/Неотправленых: 12")},
        {2, QStringLiteral("Обработано 123456 из 123456")},
        {4, QStringLiteral("Не обновлено в 23:59:59")},
    };
    // All texts go in before any check, so each panel is checked after every other panel has
    // changed too. Panel 3 is not in the cases and keeps whatever text it has.
    for (const auto& c : cases)
        panels->SetPanelText(c.panel, c.text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // The room a panel leaves for text must hold the measured text in full, so nothing is cut
        // off.
        EXPECT_GE(panels->PanelTextRoom(c.panel), TextWidth(c.panel));
        EXPECT_GE(panels->PanelWidth(c.panel), StatusPanels::kDesignedWidths[static_cast<size_t>(c.panel)])
            << "a short text never shrinks a panel below its designed width";
    }
}

TEST_F(StatusPanelsTest, APanelKeepsTheWidthOfItsLongestTextAndTheLastTakesTheRest)
{
    const QString longer = QStringLiteral("Непрочитанных: 1401/Неотправленых: 12");
    panels->SetPanelText(1, longer);
    const int wide = panels->PanelWidth(1);
    EXPECT_GT(wide, StatusPanels::kDesignedWidths[1]);

    // A shorter counter text must leave the width unchanged, so the panels keep the width of their
    // longest text.
    panels->SetPanelText(1, QStringLiteral("Непрочитанных: 0"));
    EXPECT_EQ(panels->PanelWidth(1), wide) << "the panels do not jump as the counter changes";

    int sum = 0;
    for (int i = 0; i < StatusPanels::kPanelCount; ++i)
        sum += panels->PanelWidth(i);
    // The panel widths add up exactly to the widget's width, so whatever the other panels do not
    // take goes to the last one.
    EXPECT_EQ(sum, panels->width());
}

} // namespace
