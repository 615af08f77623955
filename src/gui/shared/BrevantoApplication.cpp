/*
 * Sets the application's name, desktop entry, window icon and Qt translations. It also overrides
 * notify, so a std::exception thrown while an event is handled is reported and the event is
 * counted as unhandled instead of the exception propagating.
 */
#include "gui/shared/BrevantoApplication.h"

#include "core/reports/ErrorText.h"
#include "core/ui/UiHost.h"
#include "gui/shared/ApplicationErrorHandler.h"
#include "gui/shared/QtTranslations.h"

#include <QIcon>

namespace brevanto {

BrevantoApplication::BrevantoApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("BrevantoClient"));
    // Matches the installed menu entry, so that the desktop shows its icon for the window.
    setDesktopFileName(QStringLiteral("brevanto-client"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    InstallQtTranslations(*this);
}

bool BrevantoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (handler_) {
            handler_->HandleApplicationError(error);
        } else if (ui_ && !showingError_) {
            // While the box is shown, an error raised by events handled meanwhile finds the flag
            // set and is only written to the warning log.
            showingError_ = true;
            ShowErrorBox(*ui_, error);
            showingError_ = false;
        } else {
            qWarning("%s", qUtf8Printable(ErrorText(error)));
        }
        // Returning false tells Qt that the event was not handled.
        return false;
    }
}

} // namespace brevanto
