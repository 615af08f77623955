/*
 * Test fixture that opens a fresh temporary database into a TCDM data module before each test. Its
 * helpers insert messages through MessageStore, read the first column of a query as a number, and
 * build dates on fixed days. Tests derive from StoreTest or alias it, reach the module as cdm, and
 * commit or roll back through cdm.itMain themselves.
 */
#pragma once

#include "TempDatabase.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageStore.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

namespace brevanto::test {

// Column values for one message; readed and isAnswer use the stored "T"/"F" flags, and only "T"
// counts as true when the row is inserted.
struct MessageRow {
    int id = 0;
    int parentId = 0;
    int themeId = 0;
    QDateTime date;
    QString readed = QStringLiteral("F");
    QString isAnswer = QStringLiteral("F");
    QString subj = QStringLiteral("subject");
    QString text = QStringLiteral("text");
    QString author = QStringLiteral("author");
};

// A data module open on a fresh database.
class StoreTest : public ::testing::Test {
protected:
    // Every test starts from the database TempDatabase gives, open in cdm.
    void SetUp() override { db.Open(cdm); }

    // Inserts through the program's own insert statement, without commit.
    void Insert(const MessageRow& row)
    {
        // A temporary MessageStore is built for each insert, so no store state carries from one
        // insert to the next.
        MessageStore(cdm).Insert({.Id = row.id,
                                  .ParentId = row.parentId,
                                  .ThemeId = row.themeId,
                                  .Author = row.author,
                                  .Date = row.date,
                                  .Subj = row.subj,
                                  .Text = row.text,
                                  .IsAnswer = row.isAnswer == QStringLiteral("T"),
                                  .Readed = row.readed == QStringLiteral("T")});
    }

    // Returns the first column of the first row as a 64-bit number, so it also serves for
    // non-count values such as lengths or last_id.
    qlonglong Count(const QString& sql) { return QueryValue(cdm, sql).toLongLong(); }

    // Day(3) is 3 March 2024 at 12:00; the hour can be given for finer ordering.
    static QDateTime Day(int day, int hour = 12) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); }

    // db is declared before cdm, so cdm is destroyed first, while the database is still there.
    TempDatabase db;
    TCDM cdm;
};

} // namespace brevanto::test
