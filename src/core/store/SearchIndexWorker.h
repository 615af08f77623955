#pragma once

#include "core/store/SearchIndex.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

namespace brevanto {

// The database a worker attaches to, as the session's own connection did.
struct DatabaseLogin final {
    QString Name;
    QString User;
    QString Password;
};

// "Построение поискового индекса: 42%".
[[nodiscard]] QString SearchIndexProgressText(qint64 done, qint64 total);

// Builds the search index, or goes on with a build stopped before, or catches it up, in a thread
// of its own with an attachment of its own to the copy and a handle of its own on the file: it
// reads committed rows only and commits after every batch, so that the session's transaction
// never waits for it. Nobody else may use the file while it runs. Its signals come from its
// thread.
class SearchIndexWorker final : public QObject {
    Q_OBJECT
public:
    // folder: where the index lives; batchRows: rows a batch of a build copies.
    explicit SearchIndexWorker(QString folder, qint64 batchRows = IndexBuildControl{}.BatchRows,
                               QObject* parent = nullptr);
    // Stops a run and waits for it.
    ~SearchIndexWorker() override;
    Q_DISABLE_COPY_MOVE(SearchIndexWorker)

    // Starts a run unless one is under way.
    void Start(const DatabaseLogin& login);
    // Asks the run to stop at its next row; what its batches committed stays for the next run.
    void RequestStop();
    // RequestStop, then waits for the run's end.
    void Stop();

signals:
    // Rows copied of all, or logged changes applied of all.
    void Progress(qint64 done, qint64 total);
    // Once a run: whether the index is complete and caught up (false: stopped, or failed and logged).
    void Finished(bool complete);

private:
    void Run(const DatabaseLogin& login);

    const QString folder_;
    const qint64 batchRows_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace brevanto
