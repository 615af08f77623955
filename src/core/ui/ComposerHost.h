#pragma once

#include <QString>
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

// The composer's windows: writing a message and reading one.
class ComposerHost {
public:
    virtual ~ComposerHost() = default;

    // The composer, modal; true when the member confirmed and Accept kept what was written.
    virtual bool ComposeMessage(const ComposeRequest& request) = 0;
    // One message shown read-only: the author line for the caption, the subject and the markup.
    virtual void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) = 0;
};

} // namespace brevanto
