/*
 * Checks where and how large the board window opens from the [Window] section of
 * BrevantoClient.ini in the test home. Each case writes that section, opens the window through the
 * fixture, compares the geometry and tears the window down before the next case. A window with no
 * kept place is left to the window manager, so only its size is compared. A kept size below the
 * least is raised to it.
 */
#include "BoardWindowFixture.h"

#include <QFile>

using namespace brevanto;
using namespace brevanto::test;

namespace {

class WindowPlace : public BoardWindowTest {
protected:
    void WriteWindowSection(const QByteArray& lines)
    {
        QFile file(home.filePath(QStringLiteral("BrevantoClient.ini")));
        // WriteOnly truncates the file, so each case replaces the settings of the one before. A
        // failed open ends only this helper, not the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Window]\r\n" + lines);
    }
};

TEST_F(WindowPlace, TheWindowGoesWhereTheSettingsPutItOrWhereTheWindowManagerPlacesIt)
{
    struct Case {
        const char* name;
        QByteArray lines;
        bool placed;  // by the program, not left to the window manager
        QRect bounds;
    };
    // In the last case, 300 by 200 comes back as 800 by 580, while the kept corner at left 40, top
    // 30 stays.
    const Case cases[] = {
        {"a first start: no place kept", "Width=900\r\nHeight=650\r\n", false, QRect(0, 0, 900, 650)},
        {"a place kept", "Top=80\r\nLeft=120\r\nWidth=900\r\nHeight=650\r\n", true, QRect(120, 80, 900, 650)},
        {"a size below the least", "Top=30\r\nLeft=40\r\nWidth=300\r\nHeight=200\r\n", true, QRect(40, 30, 800, 580)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWindowSection(c.lines);
        Open();
        // Qt sets WA_Moved only when the program has given the window an explicit position. That
        // tells a kept place apart from one the window manager chose.
        EXPECT_EQ(window->testAttribute(Qt::WA_Moved), c.placed);
        EXPECT_EQ(window->geometry().size(), c.bounds.size());
        if (c.placed) {
            EXPECT_EQ(window->geometry().topLeft(), c.bounds.topLeft());
        }
        // Closing the window here lets the next case open a fresh one from the settings it has
        // just written.
        TearDown();
    }
}

} // namespace
