#pragma once

#include "TempDatabase.h"
#include "core/board/BoardStore.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>

namespace brevanto::test {

// One message of a test forum. Flags are the database's texts.
struct Msg {
    int id = 0;
    int parent = 0;
    int theme = 0;
    const char* readed = "T";
    const char* isAnswer = "F";
    const char* interested = "T";
    const char* text = "text";
    const char* author = "author";
    int minutesAgo = 60 * 24 * 10;
};

// Test data through an open data module, with a board store over it.
class BoardData {
public:
    explicit BoardData(TCDM& data)
        : cdm(data)
        , store(data)
    {
    }

    // Inserts the messages, brings the themes' last dates up to date and commits.
    void Add(std::initializer_list<Msg> messages)
    {
        const QDateTime now = QDateTime::currentDateTime();
        for (const Msg& m : messages) {
            SqlQuery& q = cdm.iqInsertMessage;
            q.ParamByName(QStringLiteral("ID")).SetValue(m.id);
            q.ParamByName(QStringLiteral("PARENT_ID")).SetValue(m.parent);
            q.ParamByName(QStringLiteral("THEME_ID")).SetValue(m.theme == 0 ? m.id : m.theme);
            q.ParamByName(QStringLiteral("AUTHOR")).SetValue(QString::fromUtf8(m.author));
            q.ParamByName(QStringLiteral("DATE")).SetValue(now.addSecs(-60LL * m.minutesAgo));
            q.ParamByName(QStringLiteral("SUBJ")).SetValue(QStringLiteral("subject %1").arg(m.id));
            q.ParamByName(QStringLiteral("TEXT")).SetValue(QString::fromUtf8(m.text));
            q.ParamByName(QStringLiteral("IS_ANSWER")).SetValue(QString::fromLatin1(m.isAnswer));
            q.ParamByName(QStringLiteral("READED")).SetValue(QString::fromLatin1(m.readed));
            q.ExecSQL();
            if (QLatin1String(m.interested) != QLatin1String("T"))
                ExecFormat(cdm, QStringLiteral("update messages set interested='%s' where id=%d"),
                           {QString::fromLatin1(m.interested), m.id}, false);
        }
        ExecSql(cdm, QStringLiteral("execute procedure update_messages"), false);
        cdm.itMain.Commit();
    }

    [[nodiscard]] QString Readed(int id)
    {
        return QueryValue(cdm, QStringLiteral("select readed from messages where id = %1").arg(id)).toString();
    }

    TCDM& cdm;
    BoardStore store;
};

// A fresh database, opened: made before the board data over it.
struct OpenTempDatabase {
    OpenTempDatabase() { file.Open(data); }

    TempDatabase file;
    TCDM data;
};

// A fresh database with a board store over it.
class BoardDb : private OpenTempDatabase, public BoardData {
public:
    BoardDb()
        : BoardData(OpenTempDatabase::data)
    {
    }
};

} // namespace brevanto::test
