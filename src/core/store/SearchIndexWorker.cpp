/*
 * Runs a build, resumed build or catch-up of the search index on a thread of its own. Start
 * launches Run with a copy of the login; Run opens a fresh attachment inside that thread and hands
 * SearchIndex::BuildOrCatchUp a control whose Stopping reads the atomic flag that RequestStop sets
 * and whose BatchCommitted commits that attachment. Finished reports the outcome. running_ keeps a
 * second Start from launching while a run is under way, and Stop and the destructor join the
 * thread, so the object outlives its run.
 */
#include "core/store/SearchIndexWorker.h"

#include "core/store/CommonDataModule.h"
#include "core/store/SearchIndex.h"

#include <algorithm>
#include <exception>

namespace brevanto {

QString SearchIndexProgressText(qint64 done, qint64 total)
{
    // For done 150 of total 600 this gives 25; a total of 0 or less gives 100, and the clamp keeps
    // a done beyond total at 100 and a negative one at 0.
    const qint64 percent = total > 0 ? std::clamp<qint64>(done * 100 / total, 0, 100) : 100;
    return QStringLiteral("Построение поискового индекса: %1%").arg(percent);
}

SearchIndexWorker::SearchIndexWorker(QString folder, qint64 batchRows, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , batchRows_(batchRows)
{
}

SearchIndexWorker::~SearchIndexWorker()
{
    Stop();
}

void SearchIndexWorker::Start(const DatabaseLogin& login)
{
    if (running_)
        return;
    // A run that has ended still leaves a joinable thread, and assigning to a joinable std::thread
    // calls std::terminate, so it is joined first.
    if (thread_.joinable())
        thread_.join();
    // Cleared before the thread starts, so a stop asked of an earlier run does not end this one at
    // its first row.
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this, login] { Run(login); });
}

void SearchIndexWorker::RequestStop()
{
    stopping_ = true;
}

void SearchIndexWorker::Stop()
{
    RequestStop();
    if (thread_.joinable())
        thread_.join();
}

void SearchIndexWorker::Run(const DatabaseLogin& login)
{
    bool complete = false;
    try {
        TCDM cdm;
        cdm.Open(login.Name, login.User, login.Password);
        {
            // Scoped so the index lets go of its file before the attachment is closed.
            SearchIndex index(cdm, folder_);
            IndexBuildControl control;
            control.Progress = [this](qint64 done, qint64 total) { emit Progress(done, total); };
            control.Stopping = [this] { return stopping_.load(); };
            // Ends the read of the batch: no transaction of this attachment stays open for long.
            control.BatchCommitted = [&cdm] { cdm.itMain.Commit(); };
            control.BatchRows = batchRows_;
            complete = index.BuildOrCatchUp(control);
        }
        cdm.Close();
    } catch (const std::exception& error) {
        qCWarning(lcSearch, "The search index was not built: %s", error.what());
    }
    // Reached on success and on failure alike, so Finished is emitted once a run; a caught
    // exception leaves complete false.
    running_ = false;
    emit Finished(complete);
}

} // namespace brevanto
