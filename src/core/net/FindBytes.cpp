#include "core/net/FindBytes.h"

#include <cstring>

namespace brevanto {

qsizetype FindBytes(QByteArrayView text, QByteArrayView pattern, qsizetype from)
{
    const qsizetype length = pattern.size();
    const qsizetype lastStart = text.size() - length;
    const char* const data = text.data();
    while (from <= lastStart) {
        const void* found = std::memchr(data + from, pattern[0], static_cast<size_t>(lastStart - from + 1));
        if (!found)
            return -1;
        const qsizetype at = static_cast<const char*>(found) - data;
        if (std::memcmp(data + at + 1, pattern.data() + 1, static_cast<size_t>(length - 1)) == 0)
            return at;
        from = at + 1;
    }
    return -1;
}

} // namespace brevanto
