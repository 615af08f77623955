#include "core/app/ErrorText.h"

#include "core/app/Error.h"

namespace brevanto {

QString ErrorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace brevanto
