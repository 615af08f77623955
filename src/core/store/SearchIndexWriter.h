#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace brevanto {

class SqliteDb;

// One message as the search index's file takes it: the docs row and the folded
// text the trigram index is given.
struct IndexRow final {
    qint64 Id = 0;
    QVariant ThemeId;
    qint64 Date = 0;
    QVariant Author;
    QByteArray Packed;
    QString Indexed;
};

// Writes rows into the index's file on a thread of its own, in the order they
// are added, while the caller reads and prepares the next ones: a build's two
// halves take about as long each. The caller opens and commits the transaction
// and does not use the file until Finish returns.
class SearchIndexWriter final {
public:
    explicit SearchIndexWriter(SqliteDb& db);
    // Stops without writing what is still queued.
    ~SearchIndexWriter();
    SearchIndexWriter(const SearchIndexWriter&) = delete;
    SearchIndexWriter& operator=(const SearchIndexWriter&) = delete;

    // Waits while the queue is full; throws what made the writer stop.
    void Add(IndexRow row);
    // Returns once every row added is written; throws what made the writer stop.
    void Finish();

private:
    void Hand();
    void Run();
    void ThrowIfFailed();

    SqliteDb& db_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<IndexRow> filling_;
    std::deque<std::vector<IndexRow>> queue_;
    bool finishing_ = false;
    bool stopping_ = false;
    bool done_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace brevanto
