#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace brevanto {

// Keeps a second copy of the program from working on the same database: a lock file named
// "AutoClientOneInstance" in the user's runtime folder, held for the whole run.
class SingleInstanceGuard final {
public:
    // folder: where the lock lives; empty means the user's runtime folder.
    explicit SingleInstanceGuard(const QString& folder = {});
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False when another live process holds the lock. A lock left by a crashed copy is taken over.
    [[nodiscard]] bool Acquire();
    [[nodiscard]] QString LockPath() const { return path_; }

    static QString AlreadyRunningMessage();

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace brevanto
