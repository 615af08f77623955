/*
 * Decides whether the empty-copy notice shows and gives its texts.
 */
#include "core/session/FirstStart.h"

#include "core/settings/ClientSettings.h"
#include "core/store/Common.h"

namespace brevanto {

bool FirstStart::NoticeApplies(TCDM& cdm, const ClientSettings& settings)
{
    // A login made only of spaces counts as none.
    if (!settings.Login.trimmed().isEmpty())
        return false;
    // The exists test stops at the first row, so the query yields 1 or 0 and stays short on a full
    // copy.
    return QueryValue(cdm, QStringLiteral("select iif(exists(select 1 from messages), 1, 0) from rdb$database")).toInt()
        == 0;
}

QString FirstStart::NoticeText()
{
    return QStringLiteral("Локальная копия форума пока пуста. Чтобы загрузить сообщения, укажите логин и пароль "
                          "в настройках, затем нажмите «Обновить» (F5).");
}

QString FirstStart::SettingsButtonText()
{
    return QStringLiteral("Открыть настройки…");
}

} // namespace brevanto
