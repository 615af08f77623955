/*
 * Gives every UiHost two boxes built on its MessageBox, both under the application title with a
 * single OK button.
 */
#include "core/app/UiHost.h"

#include "core/app/AppInfo.h"

namespace brevanto {

void UiHost::ShowMessage(const QString& text)
{
    MessageBox(BoxKind::Plain, ApplicationTitle(), text, Buttons::Ok, Button::Ok);
}

void UiHost::ShowError(const QString& text)
{
    MessageBox(BoxKind::Error, ApplicationTitle(), text, Buttons::Ok, Button::Ok);
}

} // namespace brevanto
