#pragma once

#include "TempDatabase.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

namespace brevanto::test {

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
    void SetUp() override { db.Open(cdm); }

    // Inserts through the program's own insert statement, without commit.
    void Insert(const MessageRow& row)
    {
        SqlQuery& q = cdm.iqInsertMessage;
        q.ParamByName(QStringLiteral("ID")).SetValue(row.id);
        q.ParamByName(QStringLiteral("PARENT_ID")).SetValue(row.parentId);
        q.ParamByName(QStringLiteral("THEME_ID")).SetValue(row.themeId);
        q.ParamByName(QStringLiteral("AUTHOR")).SetValue(row.author);
        q.ParamByName(QStringLiteral("DATE")).SetValue(row.date);
        q.ParamByName(QStringLiteral("SUBJ")).SetValue(row.subj);
        q.ParamByName(QStringLiteral("TEXT")).SetValue(row.text);
        q.ParamByName(QStringLiteral("IS_ANSWER")).SetValue(row.isAnswer);
        q.ParamByName(QStringLiteral("READED")).SetValue(row.readed);
        q.ExecSQL();
    }

    qlonglong Count(const QString& sql) { return QueryValue(cdm, sql).toLongLong(); }

    static QDateTime Day(int day, int hour = 12) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); }

    TempDatabase db;
    TCDM cdm;
};

} // namespace brevanto::test
