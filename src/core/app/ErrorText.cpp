/*
 * Turns any caught exception into text for the member and shows it in an error box.
 */
#include "core/app/ErrorText.h"

#include "core/app/Error.h"
#include "core/app/UiHost.h"

namespace brevanto {

QString ErrorText(const std::exception& error)
{
    // Only Error carries a QString message; other exceptions give what() read as local 8-bit text.
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

void ShowErrorBox(UiHost& ui, const std::exception& error)
{
    ui.MessageBox(UiHost::BoxKind::Error, QStringLiteral("Ошибка"), ErrorText(error), UiHost::Buttons::Ok,
                  UiHost::Button::Ok);
}

} // namespace brevanto
