#pragma once

#include "core/store/MessageSearch.h"
#include "core/store/SearchChangeLog.h"
#include "core/store/SearchResult.h"

#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace brevanto {

// Where the index logs why a search was answered by the statement instead.
Q_DECLARE_LOGGING_CATEGORY(lcSearch)

class Error;
class SqliteDb;
class TCDM;

// How far a rebuild of the index has come: rows copied and rows in all (for a catch-up: logged
// changes read and changes in all).
using IndexProgress = std::function<void(qint64 done, qint64 total)>;

// How a build is run by whoever runs it. A build copies the rows in order of their numbers, a
// batch at a time, each batch committed to the file with the highest number copied, so that a
// build stopped (or killed) goes on from there the next time.
struct IndexBuildControl final {
    IndexProgress Progress;
    // Asked before every row: true stops the build, what its batches committed kept.
    std::function<bool()> Stopping;
    // Told after every batch the file committed.
    std::function<void()> BatchCommitted;
    qint64 BatchRows = 20000;
};

// A full-text index of the local copy's messages in a file of its own beside the database
// ("search.idx"): each message's number, theme, date and author, its subject and text compressed,
// and a trigram index of its folded subject and text that keeps only which messages hold a
// trigram. It answers exactly what the search statement over MESSAGES answers: candidates from the
// trigram index (or every message, for words too short for it) are checked against the words
// before they count. Before answering it catches up from the database's change log,
// applying every entry the log holds, and trims what it applied once that is committed; rows
// taken in from uncommitted work are read again after a rollback. A file that is missing,
// damaged, from another database, of an older format or behind the log is rebuilt from the
// database. It holds nothing that is not in the copy.
// A failure of its upkeep, the file's or the database's, is logged and that search is answered
// by the statement over the database.
class SearchIndex final {
public:
    SearchIndex(TCDM& cdm, QString folder);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // The messages found, newest first; rebuilds or catches up first, reporting the progress
    // of a rebuild and of a long catch-up.
    [[nodiscard]] std::vector<FoundMessage> Find(const SearchCondition& condition, const IndexProgress& progress = {});
    // The same answer filled only as far as it is asked (see SearchResult); catches up first.
    [[nodiscard]] std::unique_ptr<SearchResult> Search(const SearchCondition& condition,
                                                       const IndexProgress& progress = {},
                                                       SearchLimits limits = {});
    // The answer from the index when it is built, caught up first; nullptr, with the file let go,
    // when it has to be built first (a build is the background's, see SearchIndexWorker).
    [[nodiscard]] std::unique_ptr<SearchResult> SearchIfBuilt(const SearchCondition& condition,
                                                               const IndexProgress& progress = {},
                                                               SearchLimits limits = {});
    // Brings the index up to date (building it, or going on with a build stopped before, when it
    // has to) and trims the log of what it applied; throws what fails.
    void CatchUp(const IndexProgress& progress = {});
    // CatchUp run as control says; false when it was stopped before the index was complete.
    bool BuildOrCatchUp(const IndexBuildControl& control);
    // Builds the file anew from the database, from its first row.
    void Rebuild(const IndexProgress& progress = {});
    // Closes the file: someone else is to write it.
    void Release();

    [[nodiscard]] QString FilePath() const;

    // What a SearchResult asks of the index as it stands, without catching up; each throws
    // SqliteError when the file fails.
    // Up to count themes of hits that are not listed, in order of their newest hit, walking the
    // messages newest first on from where the walk stopped (position, moved on); nullopt when more
    // than checkBudget messages are checked before that many are found.
    [[nodiscard]] std::optional<QVector<int>> NewestThemes(const SearchCondition& condition, const QSet<int>& listed,
                                                           qsizetype count, WalkPosition& position,
                                                           qint64 checkBudget);
    // The hits among the messages of these themes, in no order.
    [[nodiscard]] std::vector<FoundMessage> HitsOfThemes(const SearchCondition& condition,
                                                         const QVector<int>& themeIds);
    // Every hit, newest first.
    [[nodiscard]] std::vector<FoundMessage> Hits(const SearchCondition& condition);

private:
    // Catches up from the log; false when the file has to be built first.
    [[nodiscard]] bool CaughtUp(const IndexProgress& progress);
    // Copies the rows the file lacks; false when stopped.
    [[nodiscard]] bool Build(const IndexBuildControl& control);
    // The build stopped before, when it can go on; nullptr otherwise.
    [[nodiscard]] std::unique_ptr<SqliteDb> ResumedBuild(const QString& building);
    [[nodiscard]] std::unique_ptr<SqliteDb> StartedBuild(const QString& building);
    // Drops the log's entries before a build's first row, a part at a time; false when stopped.
    [[nodiscard]] bool TrimmedBeforeCopying(const IndexBuildControl& control);
    [[nodiscard]] bool Usable();
    // Whether the file is of this format and database and not ahead of its log.
    [[nodiscard]] bool Matches(SqliteDb& db);
    [[nodiscard]] SqliteDb& Db();
    void Apply(const std::vector<int>& ids, const IndexProgress& progress);
    void Close();
    void GiveUp(const Error& error);
    void TransactionEnded(bool committed);

    TCDM& cdm_;
    QString folder_;
    SearchChangeLog log_;
    std::unique_ptr<SqliteDb> db_;
    bool checkedThisRun_ = false;
    bool reread_ = true;  // pending rows may hold changes that were rolled back
};

} // namespace brevanto
