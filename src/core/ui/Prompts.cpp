/*
 * Both helpers pass an OK-only box under the application title to MessageBox and drop the button
 * it returns.
 */
#include "core/ui/Prompts.h"

#include "core/app/AppInfo.h"

namespace brevanto {

void Prompts::ShowMessage(const QString& text)
{
    MessageBox(BoxKind::Plain, ApplicationTitle(), text, Buttons::Ok, Button::Ok);
}

void Prompts::ShowError(const QString& text)
{
    MessageBox(BoxKind::Error, ApplicationTitle(), text, Buttons::Ok, Button::Ok);
}

} // namespace brevanto
