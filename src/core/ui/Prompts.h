#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace brevanto {

// What the core shows or asks in a box of its own: messages, errors, questions and the date.
class Prompts {
public:
    enum class BoxKind { Plain, Information, Warning, Error, Question };
    enum class Button { Ok, Yes, No, Cancel };
    enum class Buttons { Ok, YesNo, OkCancel };

    virtual ~Prompts() = default;

    // A message box; returns the button pressed (defaultButton when it is dismissed).
    virtual Button MessageBox(BoxKind kind, const QString& caption, const QString& text,
                              Buttons buttons, Button defaultButton) = 0;

    // The date prompt; nullopt when the member cancels.
    virtual std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) = 0;

    // A plain message box with OK under the application title.
    void ShowMessage(const QString& text);
    // An error box with one OK button.
    void ShowError(const QString& text);
};

} // namespace brevanto
