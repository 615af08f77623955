#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace brevanto {

// Which command the composer writes for.
enum class ComposeKind { Reply, NewTheme, Edit };

// What the composer is opened with, and what judges its OK.
struct ComposeRequest final {
    ComposeKind Kind = ComposeKind::NewTheme;
    int SourceId = 0;         // the message quoted and named in the caption; 0 for a new theme
    QString Subject;          // the initial subject
    QString Text;             // the initial text, in message markup
    bool Hyphenation = false; // an over-long subject runs on into the text instead of being cut
    // What it opens with is stored nowhere else (brought back after a stop): a cancel asks even
    // when nothing was changed.
    bool Unsaved = false;
    // The source message's stored text for the quote button; nullopt when it is not stored.
    std::function<std::optional<QString>()> SourceText;
    // Runs at OK with the subject (a blank for an empty one) and the text in markup. Empty when
    // they were kept; otherwise why not, and the composer stays open showing it.
    std::function<QString(const QString& subject, const QString& text)> Accept;
    // Runs at every change while the subject or the text differs from what the window opened
    // with: the program may end at any moment.
    std::function<void(const QString& subject, const QString& text)> Hold;
    // Runs when the program stops while the window is open, after Accept was offered what the
    // window held (when it differed from what it opened with); ComposeMessage then returns false.
    std::function<void()> Stopped;
};

// The composer's windows: writing a message and reading one.
class ComposerHost {
public:
    virtual ~ComposerHost() = default;

    // The composer, modal; true when the member confirmed and Accept kept what was written.
    virtual bool ComposeMessage(const ComposeRequest& request) = 0;
    // One message shown read-only: the author line for the caption, the subject and the markup.
    virtual void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) = 0;
    // The program stops: an open composer offers what it holds to its request's Accept, tells
    // Stopped and closes. Hosts without a window have nothing open.
    virtual void EndOpenComposer() {}
};

} // namespace brevanto
