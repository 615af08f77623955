#pragma once

// Internal to the store: access to Firebird's OO API and its errors.
#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>

namespace brevanto {

class DbError;

namespace fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
// The dispatcher: a plain path opens in-process (Engine12), "host:path" goes to a server.
Firebird::IProvider* Provider();

// A status vector that throws FbException on every failed call; resets itself before each call.
class Status final {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// The error of a failed call, with Firebird's codes and formatted text.
[[nodiscard]] DbError ToDbError(const Firebird::FbException& e);

// Firebird's object handles are released, not deleted.
template <typename T>
void Release(T*& handle)
{
    if (handle) {
        handle->release();
        handle = nullptr;
    }
}

} // namespace fb
} // namespace brevanto
