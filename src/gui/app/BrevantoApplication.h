#pragma once

#include <QApplication>

namespace brevanto {

class UiHost;

// The application object. Errors that escape an event handler end here, in one place,
// and are shown in the ordinary error box instead of ending the program.
class BrevantoApplication final : public QApplication {
    Q_OBJECT
public:
    BrevantoApplication(int& argc, char** argv);

    void SetErrorDisplay(UiHost* ui) { ui_ = ui; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    UiHost* ui_ = nullptr;
    bool showingError_ = false;
};

} // namespace brevanto
