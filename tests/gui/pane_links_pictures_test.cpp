/*
 * Exercises the board window's message pane with pictures and links. Pictures are fetched by a
 * refresh from a forum emulator, or put into the image cache directly, and rendered into the
 * message viewer. The tests then check tooltips, clicks and the pane's context menu on links, and
 * the tree's copy-link commands. The fixture opens the window with a recording browser, sizes and
 * shows it and builds the first page. Helpers find an item in the viewer's document by its link,
 * turn it into a viewport point and send synthetic mouse presses there. Results are read from the
 * document, the clipboard, the recorded browser openings, the UI host's message views and boxes,
 * and the database.
 */
#include "BoardWindowFixture.h"
#include "RecordingBrowser.h"

#include "Forum.h"
#include "ForumEmulator.h"
#include "core/board/BoardSelection.h"
#include "core/board/BookmarkEditing.h"
#include "core/board/ImageCache.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/SyncStatus.h"
#include "core/work/RefreshGuard.h"
#include "gui/board/ForumLinkCommands.h"
#include "gui/board/MessagePane.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolTip>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Encodes a solid image of the given size as PNG bytes in memory, so a test knows the exact
// dimensions the viewer should report.
QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Where in the viewer a link or a picture stands, by its link.
struct Found final {
    int position = -1;
    QTextCharFormat format;
};

// Walks every fragment of every block and returns the first one that is an image with this name or
// an anchor with this href. A default Found, position -1 and an empty format, means the link is
// not in the document.
Found FindItem(QTextDocument* document, const QString& link)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if ((format.isImageFormat() && format.toImageFormat().name() == link)
                || (format.isAnchor() && format.anchorHref() == link))
                return {it.fragment().position(), format};
        }
    }
    return {};
}

class PaneLinksPictures : public BoardWindowTest {
protected:
    void Show()
    {
        // Order matters: the browser is set before showing, and LoadImages is copied from the
        // fixture before the first page is built, so the first rendering already follows that
        // setting.
        Open();
        view->Links().SetBrowser(browser);
        settings.LoadImages = loadImages;
        window->resize(900, 700);
        window->show();
        Page().BuildPage(0);
    }
    void Select(int id)
    {
        // Making a tree line current selects its message; processEvents lets the pane render it
        // before the test reads the viewer.
        Tree()->setCurrentItem(Line(id));
        QCoreApplication::processEvents();
    }
    [[nodiscard]] QTextBrowser* Viewer() const { return Widget<QTextBrowser>("meMsgText"); }
    [[nodiscard]] MessagePane& Pane() const { return view->Pane(); }

    // A point inside the item, in the viewer's viewport.
    [[nodiscard]] QPoint PointOf(const QString& link) const
    {
        const Found found = FindItem(Viewer()->document(), link);
        EXPECT_GE(found.position, 0) << link.toStdString();
        QTextCursor cursor(Viewer()->document());
        // A missing item has already failed the test above; clamping to 0 keeps the cursor
        // position valid.
        cursor.setPosition(std::max(found.position, 0));
        const QRect caret = Viewer()->cursorRect(cursor);
        // The caret rectangle at the fragment's start gives its left edge and line; 3 pixels to
        // the right lands inside the first character rather than on its boundary.
        return {caret.left() + 3, caret.center().y()};
    }
    void Press(const QPoint& at, Qt::MouseButton button)
    {
        QWidget* viewport = Viewer()->viewport();
        // A press followed by a release at the same point makes a full click; the release reports
        // no buttons still held.
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    // A right click and the menu's enabling, as the menu would open there.
    void RightClick(const QString& link)
    {
        Press(PointOf(link), Qt::RightButton);
        Pane().meMemoPopupPopup();
    }
    // Puts a picture in the cache as a refresh would have.
    void CachePicture(const QString& host, const QString& path, const QByteArray& bytes)
    {
        ImageCache& images = session.Images();
        // The cache names the file for this host and path; writing the bytes under that name in
        // its folder is what a fetched picture would leave. An empty name fails the test at once.
        const QString name = images.RegisterCachedImage(host, path);
        ASSERT_FALSE(name.isEmpty());
        QFile file(images.Folder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    RecordingBrowser browser;
    bool loadImages = true;
};

} // namespace

TEST_F(PaneLinksPictures, PicturesLoadedByARefreshShowAtTheirSizeAndABrokenOneLeavesTheCache)
{
    emulator::ForumEmulator emulator;
    emulator.Start();
    // The copy has seen the forum's first theme already.
    const int first = emulator.GetForum().AddTheme(QStringLiteral("Анна"), QStringLiteral("Первая"),
                                                   QStringLiteral("текст"));
    // The local copy already holds the first theme and its id as last seen, so the refresh has
    // only the later theme, the one with the pictures, to fetch.
    db.Add({{.id = first}});
    ExecFormat(db.cdm, QStringLiteral("update settings set last_id = %d where id = 1"), {first}, true);
    const QString base = QStringLiteral("http://") + emulator.Host();
    const QByteArray picture = Png(23, 17);
    emulator.GetForum().AddFile("/pics/wide.png", {"image/png", picture});
    // Bytes that start like a PNG but cannot be decoded.
    emulator.GetForum().AddFile("/pics/broken.png", {"image/png", QByteArray("\x89PNG\r\n\x1A\nnot a picture", 21)});
    const QString good = base + QStringLiteral("/pics/wide.png");
    const QString broken = base + QStringLiteral("/pics/broken.png");
    // The two picture links are separated by a line break in the theme's text.
    const int theme = emulator.GetForum().AddTheme(QStringLiteral("Пётр"), QStringLiteral("Фото"),
                                                   QStringLiteral("Вот: ") + good + QStringLiteral("\r\n") + broken);
    Show();
    settings.Host = emulator.Host();
    settings.Login = QStringLiteral("demo");
    settings.Password = QStringLiteral("demo");
    settings.LoadImages = true;
    settings.LoadReadMsgImages = true;
    settings.CheckImageSize = true;
    settings.MaxImageSize = 100;

    std::vector<QString> transferPanel;
    // Every change of the transfer panel is recorded as panel 0 reads at that moment, so both the
    // progress text and the final clearing can be checked.
    QObject::connect(&session.Sync().Status(), &SyncStatus::PanelTextChanged, window.get(), [&](int panel, const QString&) {
        if (panel == SyncStatus::kTransferPanel)
            transferPanel.push_back(window->sbMain()->PanelText(0));
    });
    ASSERT_TRUE(session.Sync().RefreshMessages());
    int pictureGets = 0;
    for (const auto& request : emulator.Requests())
        pictureGets += request.method == "GET" && request.path.startsWith("/pics/");
    emulator.Stop();
    EXPECT_EQ(pictureGets, 2) << "both pictures were fetched into the cache";

    // The progress text names the file and its byte count; with the whole PNG arrived, the count
    // equals the size of the encoded 23 by 17 image.
    const QString loaded = QStringLiteral("Загрузка wide.png %1").arg(picture.size());
    EXPECT_NE(std::find(transferPanel.begin(), transferPanel.end(), loaded), transferPanel.end())
        << "the window's transfer panel said how much of the picture had come";
    ASSERT_FALSE(transferPanel.empty());
    EXPECT_TRUE(transferPanel.back().isEmpty()) << "and was cleared at the end";

    Select(theme);
    const Found shown = FindItem(Viewer()->document(), good);
    ASSERT_TRUE(shown.format.isImageFormat());
    EXPECT_EQ(shown.format.toolTip(), good);
    EXPECT_EQ(shown.format.toImageFormat().width(), 23);
    EXPECT_EQ(shown.format.toImageFormat().height(), 17);
    // The document holds the decoded image as a resource under the link's URL, at the size it was
    // encoded with.
    EXPECT_EQ(Viewer()->document()->resource(QTextDocument::ImageResource, QUrl(good)).value<QImage>().size(),
              QSize(23, 17));
    // The picture that cannot be decoded shows nothing and leaves the cache, row and file.
    EXPECT_LT(FindItem(Viewer()->document(), broken).position, 0);
    // Only the good picture remains: one row in images and one file in the cache folder, named
    // after it.
    EXPECT_EQ(QueryValue(db.cdm, QStringLiteral("select count(*) from images")).toInt(), 1);
    EXPECT_EQ(QDir(session.Images().Folder()).entryList(QDir::Files), QStringList{QStringLiteral("wide.png")});
    EXPECT_TRUE(ui.Boxes().empty());

    // The next rendering shows the broken one as a link; without LoadImages both are links.
    Pane().Rerender();
    // Once out of the cache, the broken picture renders as a plain link while the good one is
    // still an image.
    EXPECT_TRUE(FindItem(Viewer()->document(), broken).format.isAnchor());
    EXPECT_TRUE(FindItem(Viewer()->document(), good).format.isImageFormat());
    // With LoadImages off, the cached picture also renders as a link, but its cache row is kept.
    settings.LoadImages = false;
    Pane().Rerender();
    EXPECT_TRUE(FindItem(Viewer()->document(), good).format.isAnchor());
    EXPECT_EQ(QueryValue(db.cdm, QStringLiteral("select count(*) from images")).toInt(), 1)
        << "a picture not shown stays cached";
}

TEST_F(PaneLinksPictures, LinksArefollowedHintedCopiedAndOpenedFromThePaneMenu)
{
    // The forum host is written in three forms, upper case, with www and bare, and each is
    // expected to be taken as the forum.
    const QString forumMessage = QStringLiteral("http://FORUM.lunoskar.ru/cgi-bin/board/msg_view.pl?id=2#x");
    const QString forumTheme = QStringLiteral("http://www.lunoskar.ru/cgi-bin/board/lite/messages.pl?Theme=3");
    const QString missing = QStringLiteral("http://lunoskar.ru/cgi-bin/board/msg_view.pl?id=404");
    const QString foreign = QStringLiteral("http://www.example.com/catalog/parts.html");
    const QString picture = QStringLiteral("http://pics.example.com/a/photo.png");
    const QByteArray text = (QStringLiteral("См. ") + forumMessage + QStringLiteral(" и ") + forumTheme
                             + QStringLiteral(" и ") + missing + QStringLiteral(" и ") + foreign + QStringLiteral("\r\n")
                             + picture)
                                .toUtf8();
    // Message 1 carries every link; 2 is the reply the message link points at; 3 is the other
    // theme the theme link opens. Id 404 is absent from the copy.
    db.Add({{.id = 1, .text = text.constData()},
            {.id = 2, .parent = 1, .theme = 1, .text = "ответ", .author = "Анна"},
            {.id = 3, .text = "другая тема"}});
    CachePicture(QStringLiteral("pics.example.com"), QStringLiteral("/a/photo.png"), Png(40, 30));
    Show();
    Select(1);
    ASSERT_TRUE(FindItem(Viewer()->document(), picture).format.isImageFormat());

    // The hint over the forum message link.
    const QPoint overMessage = PointOf(forumMessage);
    QHelpEvent help(QEvent::ToolTip, overMessage, Viewer()->viewport()->mapToGlobal(overMessage));
    QApplication::sendEvent(Viewer()->viewport(), &help);
    // The hint over a link to a message in the copy shows that message's subject and text.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("subject 2"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("ответ")));
    QToolTip::hideText();

    // A click on it shows the message read-only; the board stays as it was.
    Press(overMessage, Qt::LeftButton);
    ASSERT_EQ(ui.MessageViews().size(), 1U);
    EXPECT_EQ(ui.MessageViews()[0].Subject, QStringLiteral("subject 2"));
    EXPECT_TRUE(ui.MessageViews()[0].AuthorLine.startsWith(QStringLiteral("Анна, ")));
    // The click opens a read-only view without moving the tree's selection off message 1.
    EXPECT_EQ(SelectedId(), 1);

    // The menu: "Копировать ссылку" and "Открыть ссылку" on a link and on a picture.
    const struct {
        const char* name;
        QString link;
        // A link to a message present in the copy opens in the program. Any other link, including
        // one to a message the copy lacks and a picture, goes to the browser.
        bool toBrowser;
    } cases[] = {
        {"a foreign link", foreign, true},
        {"a message the copy lacks", missing, true},
        {"a picture", picture, true},
        {"a forum message", forumMessage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser.Clear();
        // Views are counted before each case, so each case checks only the opening it caused.
        const std::size_t views = ui.MessageViews().size();
        RightClick(c.link);
        ASSERT_TRUE(Pane().mimemoCopyLink()->isEnabled());
        ASSERT_TRUE(Pane().miMemoOpenLink()->isEnabled());
        Pane().mimemoCopyLink()->trigger();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.link);
        Pane().miMemoOpenLink()->trigger();
        EXPECT_EQ(browser.Opened().size(), c.toBrowser ? 1U : 0U);
        EXPECT_EQ(ui.MessageViews().size() - views, c.toBrowser ? 0U : 1U);
    }
    EXPECT_TRUE(ui.Boxes().empty());

    // Another message shown: a right click on empty space offers no link.
    Select(2);
    // A point near the viewport's bottom-right corner lies past the short text of message 2, so no
    // link is under it.
    Press(QPoint(Viewer()->viewport()->width() - 5, Viewer()->viewport()->height() - 5), Qt::RightButton);
    Pane().meMemoPopupPopup();
    EXPECT_FALSE(Pane().mimemoCopyLink()->isEnabled());
    EXPECT_FALSE(Pane().miMemoOpenLink()->isEnabled());
    EXPECT_EQ(Pane().PaneLink(), QString());

    // While a refresh runs a theme link leaves the board to it and says why.
    Select(1);
    {
        // The hold lasts only for this block, so the theme click after it runs with no refresh;
        // inside it the board stays idle with message 1 still listed.
        const RefreshGuard::Hold refresh(session.Sync().Refreshing());
        Press(PointOf(forumTheme), Qt::LeftButton);
        EXPECT_EQ(activity.Current(), Activity::Idle);
        EXPECT_NE(Line(1), nullptr);
        EXPECT_EQ(window->sbMain()->PanelText(0), BookmarkEditing::RefreshRunningText());
    }

    // A theme link shows that theme alone until "Вернуться".
    Press(PointOf(forumTheme), Qt::LeftButton);
    EXPECT_EQ(activity.Current(), Activity::SingleTheme);
    // In the single-theme mode the search action becomes the way back; triggering it restores idle
    // and the full board.
    EXPECT_EQ(Actions().aSearch->text(), QStringLiteral("Вернуться"));
    EXPECT_NE(Line(3), nullptr);
    EXPECT_EQ(Line(1), nullptr);
    Actions().aSearch->trigger();
    EXPECT_EQ(activity.Current(), Activity::Idle);
    EXPECT_NE(Line(1), nullptr);
}

TEST_F(PaneLinksPictures, TheTreeCopiesTheAddressesOfTheMessageAndItsThemeUnderTheHostSetting)
{
    // Message 123 is in theme 120; both copied addresses take their host from the setting, which
    // is set after Show.
    db.Add({{.id = 120}, {.id = 123, .parent = 120, .theme = 120}});
    Show();
    settings.Host = QStringLiteral("forum.example.org");
    Select(123);
    ASSERT_TRUE(Actions().aMessageCopyMessageLink->isEnabled());
    ASSERT_TRUE(Actions().aMessageCopyThemeLink->isEnabled());
    Actions().aMessageCopyMessageLink->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("http://forum.example.org/cgi-bin/board/msg_view.pl?id=123"));
    Actions().aMessageCopyThemeLink->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("http://forum.example.org/cgi-bin/board/messages.pl?Theme=120"));
}
