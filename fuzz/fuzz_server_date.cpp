// Reads any bytes as a server date: either ProtocolError, or a valid date and time that writes
// back to a text reading as the same value.
#include "core/net/ProtocolError.h"
#include "core/net/ServerDate.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brevanto;
    const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QDateTime parsed;
    try {
        parsed = ParseServerDate(text);
    } catch (const ProtocolError&) {
        return 0;
    }
    if (!parsed.isValid() || parsed.timeSpec() != Qt::UTC) {
        std::fprintf(stderr, "accepted an invalid date\n");
        std::abort();
    }
    const QByteArray written = FormatServerDate(parsed).toLatin1();
    if (ParseServerDate(written) != parsed || written.size() != 19) {
        std::fprintf(stderr, "date does not read back: %s\n", written.constData());
        std::abort();
    }
    return 0;
}
