/*
 * Gives the text of an error, preferring the program's own Error message over what(), whose bytes
 * are read in the local 8-bit encoding, and shows it in an error box.
 */
#include "core/reports/ErrorText.h"

#include "core/errors/Error.h"
#include "core/ui/Prompts.h"

namespace brevanto {

QString ErrorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

void ShowErrorBox(Prompts& ui, const std::exception& error)
{
    ui.MessageBox(Prompts::BoxKind::Error, QStringLiteral("Ошибка"), ErrorText(error), Prompts::Buttons::Ok,
                  Prompts::Button::Ok);
}

} // namespace brevanto
