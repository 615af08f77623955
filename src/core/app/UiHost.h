#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace brevanto {

// The fields of the search dialog: what it opens with and what the member confirmed.
struct SearchDialogValues final {
    QString Phrase;
    QString Nick;
    bool CaseSensitive = false;
};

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

    // The search conditions dialog opened with initial; nullopt unless closed with OK.
    virtual std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) = 0;

    // A plain message box with OK under the application title.
    void ShowMessage(const QString& text);
    // An error box with one OK button.
    void ShowError(const QString& text);
};

} // namespace brevanto
