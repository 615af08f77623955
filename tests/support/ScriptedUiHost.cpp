/*
 * Scripted UI host for tests. Each dialog call first records what it was shown, then answers from
 * a queue the test filled. When a queue is empty it falls back to the box's default button, the
 * standing date, or a cancel. Composer and bookmark sessions loop over queued inputs, passing each
 * to the request's Accept until one is accepted, and run a one-shot hook while open. ProcessEvents
 * counts calls, fires the one-shot next-events hook, then really runs the Qt event loop.
 */
#include "ScriptedUiHost.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace brevanto::test {

UiHost::Button ScriptedUiHost::MessageBox(BoxKind kind, const QString& caption, const QString& text,
                                          Buttons buttons, Button defaultButton)
{
    boxes_.push_back({kind, caption, text, buttons, defaultButton});
    if (answers_.empty())
        return defaultButton;
    const Button answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<QDate> ScriptedUiHost::AskDate(const QString& caption, const QString& prompt, const QDate& initial)
{
    datePrompts_.push_back({caption, prompt, initial});
    if (dates_.empty())
        return standingDate_;
    const std::optional<QDate> answer = dates_.front();
    dates_.pop_front();
    return answer;
}

void ScriptedUiHost::SetBusyCursor(bool busy)
{
    // Nested as the application's override cursor is: each busy is ended by its own call.
    const bool before = Busy();
    // Depth counts nesting and never drops below zero, and busyChanges counts only flips of
    // Busy(). For example, busy, busy, then not busy moves depth 0 to 1 to 2 to 1, which is one
    // change.
    busyDepth_ = busy ? busyDepth_ + 1 : std::max(0, busyDepth_ - 1);
    if (Busy() != before)
        ++busyChanges_;
}

void ScriptedUiHost::ProcessEvents(bool excludeUserInput)
{
    ++processEventsCalls_;
    if (!excludeUserInput)
        ++processEventsWithUserInput_;
    if (atNextEvents_) {
        // The hook is moved out and cleared before it runs, so it fires once, and a hook that sets
        // a new one keeps it for the next turn.
        const std::function<void()> hook = std::move(atNextEvents_);
        atNextEvents_ = nullptr;
        hook();
    }
    QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

std::vector<QString> ScriptedUiHost::Texts() const
{
    std::vector<QString> texts;
    texts.reserve(boxes_.size());
    for (const Box& box : boxes_)
        texts.push_back(box.text);
    return texts;
}

std::vector<QString> ScriptedUiHost::DateCaptions() const
{
    std::vector<QString> captions;
    for (const DatePrompt& prompt : datePrompts_)
        captions.push_back(prompt.caption);
    return captions;
}

std::vector<QString> ScriptedUiHost::DatePromptTexts() const
{
    std::vector<QString> prompts;
    for (const DatePrompt& prompt : datePrompts_)
        prompts.push_back(prompt.prompt);
    return prompts;
}

bool ScriptedUiHost::ComposeMessage(const ComposeRequest& request)
{
    Composition composition;
    composition.SourceId = request.SourceId;
    composition.Subject = request.Subject;
    composition.Text = request.Text;
    composition.Hyphenation = request.Hyphenation;
    // SourceText is a callback, called once here, so the record holds its text at the moment the
    // composer opens.
    if (request.SourceText)
        composition.SourceText = request.SourceText();
    compositions_.push_back(composition);
    if (whileComposing_)
        std::exchange(whileComposing_, {})();
    while (!composed_.empty()) {
        const std::optional<Composed> next = composed_.front();
        composed_.pop_front();
        if (!next)
            return false;
        // Accept receives an empty subject as a single space, while Hold still gets the subject
        // exactly as typed.
        const QString subject = next->Subject.isEmpty() ? QStringLiteral(" ") : next->Subject;
        if (request.Hold)
            request.Hold(next->Subject, next->Text);
        const QString refusal = request.Accept(subject, next->Text);
        // A Stop entry ends the session as not confirmed even when Accept raised no refusal. Its
        // refusal, if any, is still recorded.
        if (next->Stop) {
            if (!refusal.isEmpty())
                compositions_.back().Refusals.push_back(refusal);
            if (request.Stopped)
                request.Stopped();
            return false;
        }
        if (refusal.isEmpty()) {
            compositions_.back().Confirmed = true;
            return true;
        }
        // A refusal moves on to the next queued entry. Running out of entries cancels the session.
        compositions_.back().Refusals.push_back(refusal);
    }
    return false;
}

bool ScriptedUiHost::EditBookmark(const BookmarkDialogRequest& request)
{
    bookmarkDialogs_.push_back({request.Id, request.Comment, request.Group, request.GroupNames, {}, false});
    if (whileEditingBookmark_)
        std::exchange(whileEditingBookmark_, {})();
    while (!bookmarks_.empty()) {
        const std::optional<BookmarkTyped> next = bookmarks_.front();
        bookmarks_.pop_front();
        if (!next)
            return false;
        const QString refusal = request.Accept(next->Group, next->Comment);
        if (refusal.isEmpty()) {
            bookmarkDialogs_.back().Confirmed = true;
            return true;
        }
        bookmarkDialogs_.back().Refusals.push_back(refusal);
    }
    return false;
}

void ScriptedUiHost::ShowMessageView(const QString& authorLine, const QString& subject, const QString& text)
{
    messageViews_.push_back({authorLine, subject, text});
}

std::optional<SearchDialogValues> ScriptedUiHost::AskSearchCondition(const SearchDialogValues& initial)
{
    searchPrompts_.push_back(initial);
    if (searches_.empty())
        return std::nullopt;
    // A queued cancel is stored as confirmed false with default values, and is answered with
    // nullopt.
    const QueuedSearch answer = searches_.front();
    searches_.pop_front();
    if (!answer.confirmed)
        return std::nullopt;
    return answer.values;
}

} // namespace brevanto::test
