#include "core/app/SingleInstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace brevanto {

SingleInstanceGuard::SingleInstanceGuard(const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(QStringLiteral("AutoClientOneInstance"));
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::Acquire()
{
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a dead owner makes a lock stale, never its age: a copy may run for weeks.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    lock_.reset();
    return false;
}

QString SingleInstanceGuard::AlreadyRunningMessage()
{
    return QStringLiteral("Запущено приложение, работающее с БД клиента");
}

} // namespace brevanto
