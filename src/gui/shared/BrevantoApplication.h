#pragma once

#include <QApplication>

namespace brevanto {

class ApplicationErrorHandler;
class UiHost;

// The application object. Errors that escape an event handler end here, in one place: the
// error handler reports them while it is installed; otherwise they are shown in the ordinary
// error box instead of ending the program.
class BrevantoApplication final : public QApplication {
    Q_OBJECT
public:
    BrevantoApplication(int& argc, char** argv);

    void SetErrorDisplay(UiHost* ui) { ui_ = ui; }
    // Installed by the handler while it is active; null leaves the ordinary error box.
    void SetErrorHandler(ApplicationErrorHandler* handler) { handler_ = handler; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    UiHost* ui_ = nullptr;
    ApplicationErrorHandler* handler_ = nullptr;
    bool showingError_ = false;
};

} // namespace brevanto
