#include "StoreFixture.h"
#include "ScriptedUiHost.h"
#include "core/board/ImageCache.h"
#include "core/net/UnitInet.h"
#include "core/settings/ClientSettings.h"
#include "core/store/DbError.h"
#include "core/store/SettingsRow.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

// The picture cache over a database that refuses some rows, with no network in play.
class PictureRegistrationTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The database refuses some rows, as a full disk or a constraint would.
        ExecSql(cdm, u"create exception picture_refused 'refused'"_s, true);
        ExecSql(cdm,
                u"create trigger images_refuse for images active before insert position 9 as "
                u"begin if (new.filename starting with 'refused') then exception picture_refused; end"_s,
                true);
        ExecSql(cdm,
                u"create trigger images_locked for images active before update position 9 as "
                u"begin if (new.url = '/LOCKED.JPG') then exception picture_refused; end"_s,
                true);
    }

    // A row loaded five days ago.
    void AddOldRow(const QString& path, const QString& name)
    {
        ExecParams(cdm,
                   u"insert into images (host, url, filename, loaddate) "
                   u"values ('PICS.EXAMPLE', :URL, :NAME, current_timestamp - 5)"_s,
                   {path, name}, true);
    }

    QStringList Rows()
    {
        QStringList rows;
        SqlQuery query(cdm.idMain);
        query.SetSQL(u"select url || '=' || filename || ' ' || trim(iif(loaddate > current_timestamp - 1, 'fresh', 'old')) "
                     u"from images order by url"_s);
        for (query.Open(); !query.Eof(); query.Next())
            rows << query.Field(0).toString();
        query.Close();
        return rows;
    }

    QTemporaryDir folder;
    ClientSettings settings;
    ScriptedUiHost ui;
};

TEST_F(PictureRegistrationTest, EachOutcomeLeavesTheIndexWholeAndNeverDropsWorkItDidNotDo)
{
    const struct {
        const char* name;
        QString path;
        bool fails;          // the registration throws
        QString result;      // the file name given back
        QStringList rows;    // IMAGES afterwards
        bool leftPending;    // the caller's uncommitted work is still uncommitted afterwards
    } cases[] = {
        {"a new picture gets a row", u"/new/pic.jpg"_s, false, u"pic.jpg"_s,
         {u"/KNOWN.JPG=known.jpg old"_s, u"/LOCKED.JPG=locked.jpg old"_s, u"/NEW/PIC.JPG=pic.jpg fresh"_s}, false},
        {"a picture with a row keeps its name and starts a new stay", u"/known.jpg"_s, false, u"known.jpg"_s,
         {u"/KNOWN.JPG=known.jpg fresh"_s, u"/LOCKED.JPG=locked.jpg old"_s}, false},
        {"a row the database refuses is no row, and the unit still ends", u"/refused.jpg"_s, false, QString(),
         {u"/KNOWN.JPG=known.jpg old"_s, u"/LOCKED.JPG=locked.jpg old"_s}, false},
        {"a failure half-way changes nothing and rolls nothing back", u"/locked.jpg"_s, true, QString(),
         {u"/KNOWN.JPG=known.jpg old"_s, u"/LOCKED.JPG=locked.jpg old"_s}, true},
    };
    // No expiry: it would commit the caller's work before the registration proper begins.
    settings.ImageCacheLength = 0;
    UnitInet inet(settings, ui);
    ImageCache cache(cdm, settings, inet, ui, folder.path() + u'/');
    SettingsRow row(cdm);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExecSql(cdm, u"delete from images"_s, true);
        AddOldRow(u"/KNOWN.JPG"_s, u"known.jpg"_s);
        AddOldRow(u"/LOCKED.JPG"_s, u"locked.jpg"_s);
        // Work of a merge under way, in the same transaction.
        row.SetLastId(0);
        cdm.itMain.Commit();
        row.SetLastId(42);

        QString result;
        if (c.fails)
            EXPECT_THROW(result = cache.RegisterCachedImage(u"pics.example"_s, c.path), DbError);
        else
            result = cache.RegisterCachedImage(u"pics.example"_s, c.path);

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(row.LastId(), 42) << "the caller's work is never rolled back";
        cdm.itMain.Rollback();
        EXPECT_EQ(row.LastId(), c.leftPending ? 0 : 42);
        EXPECT_EQ(Rows(), c.rows);
    }
}

} // namespace
} // namespace brevanto::test
