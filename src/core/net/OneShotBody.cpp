/*
 * Serves a fixed byte array as a sequential, read-only QIODevice. Its position returns to 0 only
 * on a first read or after AllowResend.
 */
#include "core/net/OneShotBody.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brevanto {

OneShotBody::OneShotBody(QByteArray bytes, QObject* parent)
    : QIODevice(parent)
    , bytes_(std::move(bytes))
{
    // Unbuffered keeps QIODevice from reading ahead into its own buffer, so position_ tracks what
    // the stack has taken.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool OneShotBody::reset()
{
    // Rewinding a body not yet read always succeeds, so the first send is never refused.
    if (position_ == 0)
        return true;
    if (!resendAllowed_)
        return false;
    resendAllowed_ = false;
    // This rewind spends the allowance; a further one fails.
    position_ = 0;
    return true;
}

qint64 OneShotBody::bytesAvailable() const
{
    return bytes_.size() - position_ + QIODevice::bytesAvailable();
}

qint64 OneShotBody::readData(char* data, qint64 maxSize)
{
    // -1 marks the end of the data once every byte is read.
    if (position_ >= bytes_.size())
        return -1;
    const qint64 count = std::min(maxSize, bytes_.size() - position_);
    std::memcpy(data, bytes_.constData() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

qint64 OneShotBody::writeData(const char*, qint64)
{
    // Every write fails.
    return -1;
}

} // namespace brevanto
