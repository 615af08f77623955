/*
 * Gives the fixed Russian (Russia) locale used for formatting.
 */
#include "core/app/ProgramLocale.h"

namespace brevanto {

QLocale ProgramLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

} // namespace brevanto
