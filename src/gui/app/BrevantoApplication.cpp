/*
 * Catches standard exceptions thrown out of any event delivery and reports them in the error box,
 * or in the log, so the event loop carries on.
 */
#include "gui/app/BrevantoApplication.h"

#include "core/app/ErrorText.h"
#include "core/app/UiHost.h"

#include <QIcon>

namespace brevanto {

BrevantoApplication::BrevantoApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("BrevantoClient"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
}

bool BrevantoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        const QString text = ErrorText(error);
        // The flag keeps a second box from opening while the first runs its own event loop; an
        // exception then, or one before SetErrorDisplay, goes to the log instead.
        if (ui_ && !showingError_) {
            showingError_ = true;
            ui_->MessageBox(UiHost::BoxKind::Error, QStringLiteral("Ошибка"), text, UiHost::Buttons::Ok,
                            UiHost::Button::Ok);
            showingError_ = false;
        } else {
            qWarning("%s", qUtf8Printable(text));
        }
        // Returns false to Qt as for an event left unhandled.
        return false;
    }
}

} // namespace brevanto
