#include "app/ErrorText.h"

#include "app/SettingsError.h"
#include "store/DbError.h"

namespace brevanto {

QString ErrorText(const std::exception& error)
{
    if (const auto* db = dynamic_cast<const DbError*>(&error))
        return db->Message();
    if (const auto* settings = dynamic_cast<const SettingsError*>(&error))
        return settings->Message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace brevanto
