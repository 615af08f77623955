#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace brevanto {

// Everything the core needs to show or ask. The GUI implements it with real dialogs;
// tests use a scripted host that records messages and answers from a queue.
class UiHost {
public:
    enum class BoxKind { Plain, Information, Warning, Error, Question };
    enum class Button { Ok, Yes, No, Cancel };
    enum class Buttons { Ok, YesNo, OkCancel };

    virtual ~UiHost() = default;

    // A message box; returns the button pressed (defaultButton when it is dismissed).
    virtual Button MessageBox(BoxKind kind, const QString& caption, const QString& text,
                              Buttons buttons, Button defaultButton) = 0;

    // The date prompt; nullopt when the member cancels.
    virtual std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) = 0;

    virtual void SetBusyCursor(bool busy) = 0;

    // Lets the event queue run; excludeUserInput keeps clicks and keys queued.
    virtual void ProcessEvents(bool excludeUserInput) = 0;

    // A plain message box with OK under the application title.
    void ShowMessage(const QString& text);
    // An error box with one OK button.
    void ShowError(const QString& text);
};

} // namespace brevanto
