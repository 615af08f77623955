/*
 * Compares a database made by the external DbTool with older databases brought up to date by
 * UpgradeSchema, and expects the same schema with the stored data kept. Metadata opens a database,
 * runs each kMetadata query over the system tables, masks names the database generates, then sorts
 * and joins the lines, so two schemas compare as one string. For each case the test opens a fresh
 * TempDatabase, drops or switches off objects, upgrades it, closes it and compares its Metadata
 * with the tool's.
 */
#include "TempDatabase.h"
#include "TestPaths.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SchemaUpgrade.h"
#include "core/store/SqlQuery.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace brevanto::test {
namespace {

// The objects added to the schema since the oldest database a client still opens, the last made
// first: the synchronisation's own tables, the tables kept for the board, the search log, the
// refresh lock.
const QStringList kAddedSinceTheOldest{
    u"drop table REFRESH_LOCK"_s,
    u"drop trigger MESSAGES_SEARCH_LOG_AIUD"_s,
    u"drop table MESSAGES_SEARCH_STAMP"_s,
    u"drop table MESSAGES_SEARCH_LOG"_s,
    u"drop sequence MESSAGES_SEARCH_SEQ"_s,
    u"drop trigger BOARD_UNREAD_AIUD"_s,
    u"drop trigger BOARD_ROOTS_AIUD"_s,
    u"drop procedure BOARD_REBUILD"_s,
    u"drop procedure BOARD_COUNTS_FOLD"_s,
    u"drop procedure BOARD_SPREAD"_s,
    u"drop procedure BOARD_COUNT"_s,
    u"drop table BOARD_SPREAD_QUEUE"_s,
    u"drop table BOARD_COUNTS"_s,
    u"drop table BOARD_HIDDEN"_s,
    u"drop table BOARD_ROOTS"_s,
    u"drop table UNANSWERED_BOOKMARKS"_s,
    u"drop table UNANSWERED_POSTS"_s,
    u"drop table MISSED_MESSAGES"_s,
};

// What the database defines, one line per object, column, index segment or parameter, in
// order. Names the database makes up itself (RDB$PRIMARY12, INTEG_40, RDB$1234) differ between
// two databases made alike and are left out.
const char* const kMetadata[] = {
    "select 'relation', r.rdb$relation_name, coalesce(r.rdb$relation_type, 0) from rdb$relations r "
    "where coalesce(r.rdb$system_flag, 0) = 0",
    "select 'column', rf.rdb$relation_name, rf.rdb$field_position, rf.rdb$field_name, f.rdb$field_type, "
    "coalesce(f.rdb$field_sub_type, 0), f.rdb$field_length, coalesce(f.rdb$field_scale, 0), "
    "coalesce(f.rdb$character_length, 0), coalesce(f.rdb$character_set_id, 0), "
    "coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), "
    "cast(coalesce(rf.rdb$default_source, f.rdb$default_source) as varchar(200)) "
    "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
    "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0",
    "select 'index', i.rdb$index_name, i.rdb$relation_name, coalesce(i.rdb$unique_flag, 0), "
    "coalesce(i.rdb$index_type, 0), coalesce(i.rdb$index_inactive, 0), i.rdb$segment_count, "
    "cast(i.rdb$expression_source as varchar(200)) from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0",
    "select 'segment', s.rdb$index_name, s.rdb$field_position, s.rdb$field_name from rdb$index_segments s "
    "join rdb$indices i on i.rdb$index_name = s.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0",
    "select 'constraint', c.rdb$constraint_name, c.rdb$constraint_type, c.rdb$relation_name, c.rdb$index_name "
    "from rdb$relation_constraints c join rdb$relations r on r.rdb$relation_name = c.rdb$relation_name "
    "where coalesce(r.rdb$system_flag, 0) = 0",
    "select 'trigger', t.rdb$trigger_name, t.rdb$relation_name, t.rdb$trigger_type, t.rdb$trigger_sequence, "
    "coalesce(t.rdb$trigger_inactive, 0), cast(t.rdb$trigger_source as varchar(8000)) from rdb$triggers t "
    "where coalesce(t.rdb$system_flag, 0) = 0",
    "select 'procedure', p.rdb$procedure_name, cast(p.rdb$procedure_source as varchar(8000)) from rdb$procedures p "
    "where coalesce(p.rdb$system_flag, 0) = 0",
    "select 'parameter', pp.rdb$procedure_name, pp.rdb$parameter_type, pp.rdb$parameter_number, "
    "pp.rdb$parameter_name, f.rdb$field_type, f.rdb$field_length from rdb$procedure_parameters pp "
    "join rdb$fields f on f.rdb$field_name = pp.rdb$field_source where coalesce(pp.rdb$system_flag, 0) = 0",
    "select 'generator', g.rdb$generator_name from rdb$generators g where coalesce(g.rdb$system_flag, 0) = 0",
};

// Returns one line per result row, fields joined by ' | ', such as 'relation | MESSAGES_SEARCH_LOG
// | 0'.
std::string Metadata(const QString& path)
{
    // Matches RDB$ or INTEG_ followed directly by a digit and any word characters, so INTEG_40 and
    // RDB$1234 both become '(made up)'.
    static const QRegularExpression madeUp(QStringLiteral(R"(\b(?:RDB\$|INTEG_)\d\w*)"));
    // The file is opened in a connection of its own; the test closes its own connection to the
    // file before calling this.
    TCDM cdm;
    OpenDatabaseFile(cdm, path);
    QStringList lines;
    for (const char* sql : kMetadata) {
        SqlQuery query(cdm.idMain);
        query.SetSQL(QString::fromLatin1(sql));
        // The guard closes each query when its loop ends, even if Open or a read throws.
        const auto close = qScopeGuard([&query] { query.Close(); });
        query.Open();
        for (; !query.Eof(); query.Next()) {
            QStringList fields;
            for (int i = 0; i < query.FieldCount(); ++i)
                fields << query.Field(i).toString().trimmed().replace(madeUp, u"(made up)"_s);
            lines << fields.join(u" | "_s);
        }
    }
    // Sorting makes the comparison independent of the order in which the system tables return
    // rows.
    lines.sort();
    return lines.join(u'\n').toStdString();
}

// list() joins every stamp row into one string, so two stamps would give a longer value.
QString Stamp(TCDM& cdm) { return QueryValue(cdm, u"select list(stamp) from messages_search_stamp"_s).toString(); }

// The oldest supported schema, and a database whose kept tables' triggers were switched off, brought
// up to date by the client at its opening: every object the tool makes is there, with the same
// columns, indexes, sources and state, what was stored stays, and the search log has a new stamp.
TEST(SchemaUpgrade, ADatabaseMadeByTheToolHoldsWhatAnUpgradedOlderDatabaseHolds)
{
    QTemporaryDir dir;
    const QString created = dir.filePath(u"auto.gdb"_s);
    ASSERT_EQ(QProcess::execute(DbTool(), {u"create"_s, created}), 0);
    const std::string made = Metadata(created);
    // The trailing newline ends the match at the name, so a longer name with the same start does
    // not count; a failed assert prints the whole schema.
    ASSERT_NE(made.find("relation | MESSAGES_SEARCH_LOG | 0\n"), std::string::npos) << made;
    ASSERT_NE(made.find("generator | MESSAGES_SEARCH_SEQ\n"), std::string::npos) << made;
    {
        TCDM cdm;
        OpenDatabaseFile(cdm, created);
        EXPECT_EQ(QueryValue(cdm, u"select count(*) from messages_search_stamp"_s).toInt(), 1);
        // An empty list from AddMissingObjects is taken to mean the tool already made every
        // object.
        EXPECT_EQ(AddMissingObjects(cdm), QStringList()) << "the tool made every object of the script";
    }

    const struct {
        const char* name;
        QStringList statements;
    } cases[] = {
        {"the oldest supported schema", kAddedSinceTheOldest},
        {"triggers switched off",
         {u"alter trigger BOARD_UNREAD_AIUD inactive"_s, u"alter trigger MESSAGES_SEARCH_LOG_AIUD inactive"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDatabase older;
        // The stamp is read through a separate connection that closes before any change, for
        // comparison after the upgrade.
        const QString stampBefore = [&older] {
            TCDM reader;
            older.Open(reader);
            return Stamp(reader);
        }();
        TCDM cdm;
        older.Open(cdm);
        // Each statement is committed on its own, and the list runs from the last object made to
        // the first.
        for (const QString& statement : c.statements) {
            cdm.idMain.ExecuteImmediate(statement);
            cdm.itMain.Commit();
        }
        // A stored value is set before the upgrade to show that it survives.
        ExecSql(cdm, u"update settings set last_id = 77"_s, true);
        ASSERT_TRUE(UpgradeSchema(cdm));
        EXPECT_EQ(AddMissingObjects(cdm), QStringList()) << "nothing is left to make";
        EXPECT_EQ(QueryValue(cdm, u"select last_id from settings"_s).toInt(), 77);
        // Major and minor version are read as one number, major times 100 plus minor.
        EXPECT_EQ(QueryValue(cdm, u"select db_version_major * 100 + db_version_minor from settings"_s).toInt(), 231);
        EXPECT_EQ(QueryValue(cdm, u"select count(*) from refresh_lock where id = 1"_s).toInt(), 1);
        const QString stamp = Stamp(cdm);
        // A 36-character stamp that differs from the one before shows that the upgrade wrote a
        // single new stamp.
        EXPECT_EQ(stamp.size(), 36) << stamp.toStdString();
        EXPECT_NE(stamp, stampBefore);
        // The connection is closed before Metadata opens the file again.
        cdm.Close();
        EXPECT_EQ(Metadata(older.Path()), made);
    }
}

} // namespace
} // namespace brevanto::test
