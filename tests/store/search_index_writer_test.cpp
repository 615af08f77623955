#include "core/store/SearchIndexWriter.h"
#include "core/store/SqliteDb.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace brevanto;

namespace {

// An index file with the tables the writer fills, as a build opens it.
class WriterFile final {
public:
    WriterFile()
        : db_(std::make_unique<SqliteDb>(QDir(dir_.path()).filePath(QStringLiteral("search.idx"))))
    {
        db_->Exec("create table docs (id integer primary key, theme_id integer, date integer not null,"
                  " author text, body blob);"
                  "create virtual table fts using fts5(body, content='', detail='none',"
                  " tokenize='trigram case_sensitive 1');");
    }

    SqliteDb& Db() { return *db_; }

    std::vector<qint64> Column(const char* sql)
    {
        std::vector<qint64> values;
        SqliteStatement rows(*db_, sql);
        while (rows.Step())
            values.push_back(rows.Int(0));
        return values;
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<SqliteDb> db_;
};

IndexRow Row(qint64 id, const QString& indexed)
{
    return {id, QVariant(static_cast<int>(id % 7)), id * 1000, QStringLiteral("автор"), QByteArray("packed"), indexed};
}

} // namespace

// Every row added reaches both tables by the time Finish returns, the last part-filled handful too,
// and the trigram index finds a row by its text.
TEST(SearchIndexWriterTest, EveryRowAddedIsWrittenByFinish)
{
    for (const int count : {1, 64, 65, 200}) {
        SCOPED_TRACE(count);
        WriterFile file;
        file.Db().Exec("begin");
        {
            SearchIndexWriter writer(file.Db());
            for (int id = 1; id <= count; ++id)
                writer.Add(Row(id, id == count ? QStringLiteral("последний\nстартер") : QStringLiteral("тема\nтекст")));
            writer.Finish();
        }
        file.Db().Exec("commit");
        std::vector<qint64> expected;
        for (int id = 1; id <= count; ++id)
            expected.push_back(id);
        EXPECT_EQ(file.Column("select id from docs order by id"), expected);
        EXPECT_EQ(file.Column("select theme_id from docs where id = 1"), std::vector<qint64> {1});
        EXPECT_EQ(file.Column("select rowid from fts where fts match '\"тар\" AND \"ний\"'"),
                  std::vector<qint64> {count});
    }
}

// A row the file refuses fails the build where it waits for the writer, instead of being lost
// behind a batch marked as built.
TEST(SearchIndexWriterTest, AFailureOfTheFileIsThrownToTheBuild)
{
    WriterFile file;
    file.Db().Exec("begin");
    SearchIndexWriter writer(file.Db());
    writer.Add(Row(5, QStringLiteral("текст")));
    writer.Add(Row(5, QStringLiteral("текст")));
    EXPECT_THROW(
        {
            for (int id = 10; id < 2000; ++id)
                writer.Add(Row(id, QStringLiteral("текст")));
            writer.Finish();
        },
        SqliteError);
}
