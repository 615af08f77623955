#pragma once

#include "core/store/MessageSearch.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <vector>

namespace brevanto {

class SearchIndex;
class SqliteError;

// How far a result from the index walks: it checks at most WalkRows messages newest first for
// every twenty themes a request asks for before it reads the full answer from the trigram index
// instead (a rare word ends there soon; a common one finds its themes well before).
struct SearchLimits final {
    qint64 WalkRows = 2000;
};

// Where a walk newest first stopped: after the message Id of Date (the index's date key).
struct WalkPosition final {
    bool Started = false;
    qint64 Date = 0;
    qint64 Id = 0;
};

// What one search found, filled only as far as it is asked: the themes in order of their newest
// hit, and the hits among a page's themes. From the index it walks the messages newest first and
// stops when enough themes are found; a walk that needs more rows than its budget (a rare word)
// gives way to the index's full answer. Asked for more themes, it walks on from where it stopped,
// so a deep page costs what the pages before it would, and every page shows the full answer's order. What
// it has computed stays until the result is dropped; the index is not caught up in between, so
// later pages read the index as it stood at the search. A failure of the index's file turns it
// to the statement over the database. The index must outlive every result it made that is still
// asked something.
class SearchResult final {
public:
    // Every hit known at once, newest first.
    explicit SearchResult(std::vector<FoundMessage> found = {});
    // Filled from the index (up to date when this is made) as far as it is asked.
    SearchResult(SearchIndex& index, TCDM& cdm, SearchCondition condition, SearchLimits limits);

    // The first count found themes in order of their newest hit; fewer when fewer were found.
    [[nodiscard]] QVector<int> Themes(qsizetype count);
    // The found messages among the messages of these themes.
    [[nodiscard]] QSet<int> HitsIn(const QVector<int>& themeIds);

private:
    void Append(const QVector<int>& themes);
    void TakeFullAnswer(const std::vector<FoundMessage>& found);
    void FromDatabase(const SqliteError& error);

    SearchIndex* index_ = nullptr;
    TCDM* cdm_ = nullptr;
    SearchCondition condition_;
    SearchLimits limits_;
    QVector<int> themes_;                   // given so far, in order
    QSet<int> listed_;
    WalkPosition walk_;
    bool complete_ = false;                 // themes_ holds every found theme
    bool answered_ = false;                 // every hit is known and in hitsByTheme_
    QHash<int, QVector<int>> hitsByTheme_;  // the hits computed so far, by theme
};

} // namespace brevanto
