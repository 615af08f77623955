/*
 * Turns a caught exception's what() text, read as UTF-8, into a QString.
 */
#include "sync/SyncErrors.h"

namespace brevanto {

QString ErrorText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace brevanto
