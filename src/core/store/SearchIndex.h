#pragma once

#include "core/store/MessageSearch.h"
#include "core/store/SearchChangeLog.h"

#include <QString>

#include <functional>
#include <memory>

namespace brevanto {

class SqliteDb;
class TCDM;

// How far a rebuild of the index has come: rows copied and rows in all.
using IndexProgress = std::function<void(qint64 done, qint64 total)>;

// A full-text index of the local copy's messages in a file of its own beside the database
// ("search.idx"): the searchable fields of every message and a trigram index over subject and
// text. It answers exactly what the search statement over MESSAGES answers: candidates from the
// trigram index (or a scan of its own rows for words too short for it) are checked against the
// words before they count. Before answering it catches up from the database's change log and
// notes the last entry applied in the same step; a rolled-back change is read again. A file
// that is missing, damaged, from another database or behind the log is rebuilt from the
// database. It holds nothing that is not in the copy.
class SearchIndex final {
public:
    SearchIndex(TCDM& cdm, QString folder);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // The messages found, newest first; rebuilds first when it has to, reporting progress.
    [[nodiscard]] std::vector<FoundMessage> Find(const SearchCondition& condition, const IndexProgress& progress = {});
    // Brings the index up to date (building it when it has to); nothing else.
    void CatchUp(const IndexProgress& progress = {});
    // Builds the file anew from the database.
    void Rebuild(const IndexProgress& progress = {});

    [[nodiscard]] QString FilePath() const;

private:
    void Ready(const IndexProgress& progress);
    [[nodiscard]] bool Usable();
    void Apply(const std::vector<int>& ids);
    void Close();
    [[nodiscard]] std::vector<FoundMessage> Answer(const SearchCondition& condition);
    void TransactionEnded(bool committed);

    TCDM& cdm_;
    QString folder_;
    SearchChangeLog log_;
    std::unique_ptr<SqliteDb> db_;
    bool checkedThisRun_ = false;
    bool reread_ = true;  // pending rows may hold changes that were rolled back
};

} // namespace brevanto
