#pragma once

#include "core/store/Connection.h"
#include "core/store/SqlQuery.h"
#include "core/store/StoredProc.h"

namespace brevanto {

// The data module: the connection idMain, its one transaction itMain and the named queries
// every part of the program shares. Created closed; Open() attaches, PrepareQueries() readies
// the six hot queries. Destruction unprepares them and closes the connection with a commit.
class TCDM final {
public:
    TCDM();
    ~TCDM();
    TCDM(const TCDM&) = delete;
    TCDM& operator=(const TCDM&) = delete;

    // databaseName is a plain path (opened in-process) or "127.0.0.1:" + path (a local
    // server). Closes a previous connection first. Throws DbError.
    void Open(const QString& databaseName, const QString& user, const QString& password);
    // Commits an open transaction and detaches; the queries stay but lose their statements.
    void Close();
    [[nodiscard]] bool IsOpen() const { return idMain.IsOpen(); }

    void PrepareQueries();
    void UnprepareQueries();

    Connection idMain;
    Transaction& itMain;

    SqlQuery iqQuery;
    SqlQuery iqUnreadUnsent;
    SqlQuery iqThemes;
    SqlQuery iqMessage;
    SqlQuery iqInsertMessage;
    SqlQuery iqMessagesFromId;
    SqlQuery iqAnswers;
    SqlQuery iqThemesMessages;
    SqlQuery iqBookmarks;
    SqlQuery iqBookmarkGroups;
    // Pages and counts from the tables the database keeps for the board (core/store/BoardCounts.h):
    // the same rows as iqThemes and iqUnreadUnsent without reading every message.
    SqlQuery iqThemesByFirst;
    SqlQuery iqThemesByLast;
    SqlQuery iqBoardCounts;
    StoredProc ispUpdateMessages;
};

} // namespace brevanto
