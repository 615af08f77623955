/*
 * Add collects rows into filling_, and Hand moves each full chunk into a queue of at most 8
 * chunks, blocking the caller while the queue is full. The thread started in the constructor takes
 * chunks in order and inserts each row into docs and its folded text into fts. One mutex and one
 * condition variable guard the queue and the three flags. The writer records the exception that
 * stopped it and sets done_, which wakes a waiting Hand or Finish so that it rethrows.
 */
#include "core/store/SearchIndexWriter.h"

#include "core/store/SqliteDb.h"

namespace brevanto {
namespace {

// Rows are handed over a few at a time, which keeps the two threads from waking each other per row;
// the queue keeps the writer busy while a slow row is read, in little memory.
constexpr std::size_t kChunkRows = 64;
constexpr std::size_t kQueuedChunks = 8;

} // namespace

SearchIndexWriter::SearchIndexWriter(SqliteDb& db)
    : db_(db)
    , thread_([this] { Run(); })
{
}

SearchIndexWriter::~SearchIndexWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SearchIndexWriter::ThrowIfFailed()
{
    // Called with mutex_ held, since failure_ is written on the writer thread.
    if (failure_)
        std::rethrow_exception(failure_);
}

void SearchIndexWriter::Add(IndexRow row)
{
    filling_.push_back(std::move(row));
    if (filling_.size() >= kChunkRows)
        Hand();
}

void SearchIndexWriter::Hand()
{
    std::unique_lock lock(mutex_);
    // The wait also ends on done_, so a writer that stopped on a failure never leaves the caller
    // waiting on a full queue; the next line then rethrows that failure.
    changed_.wait(lock, [this] { return queue_.size() < kQueuedChunks || done_; });
    ThrowIfFailed();
    queue_.push_back(std::move(filling_));
    filling_.clear();
    lock.unlock();
    changed_.notify_all();
}

void SearchIndexWriter::Finish()
{
    if (!filling_.empty())
        Hand();
    std::unique_lock lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
    // done_ is set only after the writer has taken every queued chunk or has failed, so returning
    // means each added row was written or the failure is rethrown.
    changed_.wait(lock, [this] { return done_; });
    ThrowIfFailed();
}

void SearchIndexWriter::Run()
{
    try {
        SqliteStatement insert(db_, "insert into docs (id, theme_id, date, author, body) values (?, ?, ?, ?, ?)");
        SqliteStatement index(db_, "insert into fts (rowid, body) values (?, ?)");
        for (;;) {
            std::vector<IndexRow> rows;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !queue_.empty() || finishing_ || stopping_; });
                // With finishing_ set, the loop still drains every queued chunk before it ends;
                // stopping_ ends it at once and drops what is queued.
                if (stopping_ || queue_.empty())
                    break;
                rows = std::move(queue_.front());
                queue_.pop_front();
            }
            // Popping freed a slot, and this wakes a Hand that is waiting on a full queue.
            changed_.notify_all();
            for (const IndexRow& row : rows) {
                insert.Bind({row.Id, row.ThemeId, row.Date, row.Author, row.Packed}).Run();
                index.Bind({row.Id, row.Indexed}).Run();
            }
        }
    } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        // Set on both paths, so Finish never waits forever.
        done_ = true;
    }
    changed_.notify_all();
}

} // namespace brevanto
