#pragma once

#include "TempDatabase.h"
#include "core/board/BoardStore.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/MessageStore.h"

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
    const char* subj = nullptr;  // null: "subject <id>"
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
        MessageStore rows(cdm);
        for (const Msg& m : messages) {
            rows.Insert({.Id = m.id,
                             .ParentId = m.parent,
                             .ThemeId = m.theme == 0 ? m.id : m.theme,
                             .Author = QString::fromUtf8(m.author),
                             .Date = now.addSecs(-60LL * m.minutesAgo),
                             .Subj = m.subj ? QString::fromUtf8(m.subj) : QStringLiteral("subject %1").arg(m.id),
                             .Text = QString::fromUtf8(m.text),
                             .IsAnswer = QLatin1String(m.isAnswer) == QLatin1String("T"),
                             .Readed = QLatin1String(m.readed) == QLatin1String("T")});
            if (QLatin1String(m.interested) != QLatin1String("T"))
                ExecFormat(cdm, QStringLiteral("update messages set interested='%s' where id=%d"),
                           {QString::fromLatin1(m.interested), m.id}, false);
        }
        ExecSql(cdm, QStringLiteral("execute procedure update_messages"), false);
        cdm.itMain.Commit();
    }

    // One theme of replies each answering the one before: ids first..first + depth - 1, all read
    // but the one given (0: none).
    void AddChain(int first, int depth, int unread)
    {
        const QDateTime start = QDateTime::currentDateTime().addDays(-10);
        MessageStore rows(cdm);
        for (int id = first; id < first + depth; ++id) {
            rows.Insert({.Id = id,
                         .ParentId = id == first ? 0 : id - 1,
                         .ThemeId = first,
                         .Author = QStringLiteral("author"),
                         .Date = start.addSecs(id - first),
                         .Subj = QStringLiteral("subject %1").arg(id),
                         .Text = QStringLiteral("text"),
                         .Readed = id != unread});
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
