/*
 * Opens an address with the desktop's handler and returns whether that succeeded.
 */
#include "gui/board/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace brevanto {

bool DesktopUrlOpener::OpenUrl(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

} // namespace brevanto
