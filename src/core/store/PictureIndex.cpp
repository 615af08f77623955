/*
 * Looks up, adds, refreshes and expires rows of IMAGES, the index of cached picture files keyed by
 * host and path. Every method builds its own SqlQuery on idMain, and the reads close it through a
 * scope guard. LOADDATE ties the rows together: Touch resets it and LoadedBefore selects by it.
 * RemoveRows then drops the rows the caller chose by their ids.
 */
#include "core/store/PictureIndex.h"

#include "core/store/CommonDataModule.h"

#include <QScopeGuard>

namespace brevanto {
namespace {

void BindKey(SqlQuery& query, const PictureKey& key)
{
    query.ParamByName(QStringLiteral("HOST")).SetValue(key.Host);
    // The key's path goes into the URL column.
    query.ParamByName(QStringLiteral("URL")).SetValue(key.Path);
}

} // namespace

PictureIndex::PictureIndex(TCDM& cdm)
    : cdm_(cdm)
{
}

std::optional<QString> PictureIndex::FileName(const PictureKey& key)
{
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("SELECT FILENAME FROM IMAGES WHERE HOST=:HOST AND URL=:URL"));
    BindKey(query, key);
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    if (query.Eof())
        return std::nullopt;
    const QString name = query.Field(0).toString();
    // A row whose file name is empty reads as if the picture were not cached.
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void PictureIndex::Remove(const PictureKey& key)
{
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("DELETE FROM IMAGES WHERE HOST=:HOST AND URL=:URL"));
    BindKey(query, key);
    query.ExecSQL();
}

QList<ExpiredPicture> PictureIndex::LoadedBefore(int days)
{
    // The number of days is the program's own setting; the database subtracts it from the timestamp.
    SqlQuery query(cdm_.idMain);
    query.SetSQL(QStringLiteral("SELECT FILENAME, ID FROM IMAGES WHERE LOADDATE<CURRENT_TIMESTAMP-")
                 + QString::number(days));
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.Open();
    QList<ExpiredPicture> rows;
    for (; !query.Eof(); query.Next())
        rows.append({query.Field(1).toInt(), query.Field(0).toString()});
    return rows;
}

void PictureIndex::RemoveRows(const QList<int>& ids)
{
    SqlQuery remove(cdm_.idMain);
    remove.SetSQL(QStringLiteral("DELETE FROM IMAGES WHERE ID=:ID"));
    // The statement is set once and rebound for each id; an empty list runs nothing.
    for (const int id : ids) {
        remove.ParamByName(QStringLiteral("ID")).SetValue(id);
        remove.ExecSQL();
    }
}

bool PictureIndex::NameTaken(const QString& fileName)
{
    SqlQuery count(cdm_.idMain);
    count.SetSQL(QStringLiteral("SELECT count(*) FROM IMAGES WHERE upper(FILENAME)=upper(:NAME)"));
    count.ParamByName(QStringLiteral("NAME")).SetValue(fileName);
    const auto close = qScopeGuard([&count] { count.Close(); });
    count.Open();
    // count(*) always yields one row, so no end-of-data check is needed.
    return count.Field(0).toLongLong() > 0;
}

void PictureIndex::Add(const PictureKey& key, const QString& fileName)
{
    SqlQuery insert(cdm_.idMain);
    insert.SetSQL(QStringLiteral("INSERT INTO IMAGES (HOST, URL, FILENAME) VALUES (:HOST, :URL, :NAME)"));
    BindKey(insert, key);
    insert.ParamByName(QStringLiteral("NAME")).SetValue(fileName);
    insert.ExecSQL();
}

void PictureIndex::Touch(const PictureKey& key)
{
    SqlQuery touch(cdm_.idMain);
    touch.SetSQL(QStringLiteral("UPDATE IMAGES SET LOADDATE=CURRENT_TIMESTAMP WHERE HOST=:HOST AND URL=:URL"));
    BindKey(touch, key);
    // Resetting LOADDATE keeps the row out of LoadedBefore until the number of days has passed
    // again.
    touch.ExecSQL();
}

} // namespace brevanto
