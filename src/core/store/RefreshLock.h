#pragma once

#include "core/store/Connection.h"

#include <QString>

namespace brevanto {

// Keeps two refreshes of one copy from running at once, in one process or in programs on
// different machines that reach the copy through a server: the row of REFRESH_LOCK is written,
// and so locked, in a transaction of an attachment of its own that stays open while the refresh
// runs. The database ends that transaction with the attachment, so a program that dies frees the
// lock with it.
class RefreshLock final {
public:
    RefreshLock();
    ~RefreshLock();
    RefreshLock(const RefreshLock&) = delete;
    RefreshLock& operator=(const RefreshLock&) = delete;

    // Takes the lock of the database the connection has open, with its login, without waiting.
    // False when another refresh holds it. Throws DbError when the database cannot be reached.
    // True, holding nothing, for a copy that cannot hold the lock: its table could not be added
    // there (no right to define objects, see SchemaUpgrade) or this member may not write it. Such a
    // copy is refreshed without it, as it always was.
    [[nodiscard]] bool TryTake(const Connection& copy);
    // Frees the lock; nothing when it is not held.
    void Release() noexcept;
    [[nodiscard]] bool Held() const { return lock_.IsOpen(); }

    // What a refresh that finds the lock taken tells.
    static QString BusyMessage();

private:
    Connection lock_;
};

} // namespace brevanto
