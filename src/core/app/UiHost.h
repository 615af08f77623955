#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace brevanto {

// What the composer is opened with, and what judges its OK.
struct ComposeRequest final {
    int SourceId = 0;         // the message quoted and named in the caption; 0 for a new theme
    QString Subject;          // the initial subject
    QString Text;             // the initial text, in message markup
    bool Hyphenation = false; // an over-long subject runs on into the text instead of being cut
    // The source message's stored text for the quote button; nullopt when it is not stored.
    std::function<std::optional<QString>()> SourceText;
    // Runs at OK with the subject (a blank for an empty one) and the text in markup. Empty when
    // they were kept; otherwise why not, and the composer stays open showing it.
    std::function<QString(const QString& subject, const QString& text)> Accept;
};

// The fields of the search dialog: what it opens with and what the member confirmed.
struct SearchDialogValues final {
    QString Phrase;
    QString Nick;
    bool CaseSensitive = false;
};

// What the bookmark dialog is opened with, and what judges its OK.
struct BookmarkDialogRequest final {
    int Id = 0;             // the bookmark's number; 0 for a new one
    QString Comment;        // the initial comment
    QString Group;          // the initial group
    QStringList GroupNames; // the groups offered, in order
    // Runs at OK with the group and the comment. Empty when they were kept; otherwise why not,
    // and the dialog stays open showing it.
    std::function<QString(const QString& group, const QString& comment)> Accept;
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

    // The composer, modal; true when the member confirmed and Accept kept what was written.
    virtual bool ComposeMessage(const ComposeRequest& request) = 0;
    // One message shown read-only: the author line for the caption, the subject and the markup.
    virtual void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) = 0;
    // The search conditions dialog opened with initial; nullopt unless closed with OK.
    virtual std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) = 0;

    // A plain message box with OK under the application title.
    void ShowMessage(const QString& text);
    // An error box with one OK button.
    void ShowError(const QString& text);

    // The bookmark dialog, modal; true when the member confirmed and Accept kept the values.
    virtual bool EditBookmark(const BookmarkDialogRequest& request) = 0;
};

} // namespace brevanto
