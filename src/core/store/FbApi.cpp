/*
 * Gives the store process-wide Firebird interfaces, each fetched once on first use through a
 * function-local static, and turns a thrown FbException into a DbError that carries every error
 * code and the formatted message.
 */
#include "core/store/FbApi.h"

#include "core/store/DbError.h"
#include "core/text/Windows1251.h"

#include <QVector>

namespace brevanto::fb {

Firebird::IMaster* Master()
{
    static Firebird::IMaster* const master = Firebird::fb_get_master_interface();
    return master;
}

Firebird::IUtil* Util()
{
    static Firebird::IUtil* const util = Master()->getUtilInterface();
    return util;
}

Firebird::IProvider* Provider()
{
    static Firebird::IProvider* const provider = Master()->getDispatcher();
    return provider;
}

Status::Status() : m_wrapper(Master()->getStatus()) {}

Status::~Status() { m_wrapper.dispose(); }

DbError ToDbError(const Firebird::FbException& e)
{
    Firebird::IStatus* status = e.getStatus();
    QVector<qint64> codes;
    const ISC_STATUS* vector = status->getErrors();
    // The vector is a sequence of (kind, value) pairs; the codes are the isc_arg_gds values.
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        // A cstring argument fills two slots, a length and a pointer, so both are skipped; every
        // other kind fills one slot after its kind.
        if (kind == isc_arg_cstring) {
            p += 2;
            continue;
        }
        if (kind == isc_arg_gds)
            codes.append(static_cast<qint64>(*p));
        ++p;
    }
    char buffer[2048];
    const unsigned length = Util()->formatStatus(buffer, sizeof buffer, status);
    // The text is cut at the first zero within the length formatStatus reports, then decoded from
    // Windows-1251 and trimmed.
    const QByteArrayView text(buffer, static_cast<qsizetype>(qstrnlen(buffer, length)));
    return DbError(codes, win1251::Decode(text).trimmed());
}

} // namespace brevanto::fb
