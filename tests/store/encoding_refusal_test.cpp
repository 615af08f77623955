/*
 * Checks that text stored through the fixture and SqlQuery is kept in the single-byte code page of
 * win1251, and that a value or statement holding a character outside it throws EncodingError.
 * AllCharacters decodes all 256 byte values to build the whole code page. One test round-trips it
 * through varchar and blob columns; the others check that a refusal writes nothing and leaves the
 * transaction usable.
 */
#include "StoreFixture.h"
#include "core/errors/EncodingError.h"
#include "core/text/Windows1251.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

using StoreEncodingTest = StoreTest;

// Every character of the code page, in code order.
QString AllCharacters()
{
    QByteArray all;
    for (int code = 0; code < 256; ++code)
        all += static_cast<char>(code);
    return win1251::Decode(all);
}

TEST_F(StoreEncodingTest, EveryCharacterOfTheCodePageSurvivesVarcharAndTextBlob)
{
    const QString all = AllCharacters();
    // The subject skips the character of byte 0 and takes the next 249, the author takes the last
    // 50 characters, and the blob takes all 256.
    Insert({.id = 1, .themeId = 1, .date = Day(1), .subj = all.sliced(1, 249), .text = all, .author = all.sliced(206)});
    cdm.itMain.Commit();

    SqlQuery q(cdm.idMain);
    q.SetSQL(u"select subj, text, author from messages where id = 1"_s);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Field(0).toString(), all.sliced(1, 249));
    EXPECT_EQ(q.Field(1).toString(), all);
    EXPECT_EQ(q.Field(2).toString(), all.sliced(206));
    q.Close();
    // The database holds one byte per character.
    EXPECT_EQ(Count(u"select octet_length(text) from messages where id = 1"_s), 256);
}

TEST_F(StoreEncodingTest, AValueOutsideTheCodePageIsRefusedBeforeAnythingIsStored)
{
    const QString bad = u"Цена: 5 ¥ 中 😀"_s;
    const struct {
        const char* name;
        int id;
        std::function<void()> insert;
        QString refused;
    } cases[] = {
        {"varchar", 10, [&] { Insert({.id = 10, .themeId = 10, .date = Day(1), .subj = bad}); },
         bad},
        {"text blob", 11,
         [&] {
             Insert({.id = 11, .themeId = 11, .date = Day(1), .text = u"Полный текст "_s + bad});
         },
         bad},
        {"the last parameter after a blob", 12,
         [this] {
             ExecParams(cdm,
                        u"insert into messages (id, theme_id, message_date, text, readed) "
                        "values (:ID, :TID, :DT, :TXT, :R)"_s,
                        {12, 12, Day(1), u"текст"_s, u"ĸ"_s}, false);
         },
         u"ĸ"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 goes in before the refused statement and row 2 after it, both in one transaction.
        // After Commit the checks find exactly those two rows and none with the case's id.
        Insert({.id = 1, .themeId = 1, .date = Day(1), .subj = u"до"_s});
        try {
            c.insert();
            // This line is reached only when the insert did not throw.
            ADD_FAILURE() << "a character outside the code page was accepted";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.Message(), UnencodableMessage(c.refused));
        }
        // The transaction goes on: what came before and after the refusal is committed.
        Insert({.id = 2, .themeId = 2, .date = Day(1), .subj = u"после"_s});
        cdm.itMain.Commit();
        EXPECT_EQ(Count(u"select count(*) from messages"_s), 2);
        EXPECT_EQ(Count(u"select count(*) from messages where id = "_s + QString::number(c.id)), 0);
        EXPECT_EQ(Count(u"select count(*) from messages where subj in ('до', 'после')"_s), 2);
        // Emptying the table with a commit keeps the next case's count at two.
        ExecSql(cdm, u"delete from messages"_s, true);
    }
}

TEST_F(StoreEncodingTest, ATextBlobUpdateOutsideTheCodePageLeavesTheRowAsItWas)
{
    Insert({.id = 1, .themeId = 1, .date = Day(1), .subj = u"Тема"_s, .text = u"Прежний текст"_s});
    cdm.itMain.Commit();

    SqlQuery update(cdm.idMain);
    update.SetSQL(u"update messages set subj = :S, text = :T where id = 1"_s);
    update.ParamByName(u"S"_s).SetValue(u"Новая тема"_s);
    update.ParamByName(u"T"_s).SetValue(u"Новый текст 😀"_s);
    EXPECT_THROW(update.ExecSQL(), EncodingError);
    update.ParamByName(u"T"_s).SetValue(u"Новый текст"_s);
    update.ExecSQL();
    // The rollback discards the second, accepted update. The select then shows the old subject as
    // well, so the refused run changed neither column.
    cdm.itMain.Rollback();

    SqlQuery q(cdm.idMain);
    q.SetSQL(u"select subj, text from messages where id = 1"_s);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Field(0).toString(), u"Тема"_s);
    EXPECT_EQ(q.Field(1).toString(), u"Прежний текст"_s);
    q.Close();

    // The same prepared update, still holding the in-range text, runs again after the rollback,
    // and this time its result is committed.
    update.ExecSQL();
    cdm.itMain.Commit();
    q.Open();
    EXPECT_EQ(q.Field(0).toString(), u"Новая тема"_s);
    EXPECT_EQ(q.Field(1).toString(), u"Новый текст"_s);
}

TEST_F(StoreEncodingTest, AStatementOutsideTheCodePageIsRefused)
{
    // The refusal covers SQL text as well as parameters, through both ExecSql and
    // ExecuteImmediate; a literal inside the code page comes back unchanged.
    EXPECT_THROW(ExecSql(cdm, u"update messages set subj = '中' where id = 1"_s, false), EncodingError);
    EXPECT_THROW(cdm.idMain.ExecuteImmediate(u"update settings set last_id = 1 where '😀' = ''"_s), EncodingError);
    EXPECT_EQ(QueryValue(cdm, u"select 'Ёж €' from rdb$database"_s).toString(), u"Ёж €"_s);
}

} // namespace
} // namespace brevanto::test
