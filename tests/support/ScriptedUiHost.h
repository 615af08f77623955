#pragma once

#include "core/ui/UiHost.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace brevanto::test {

// The UiHost of every test: records every message box and date prompt, answers from queues (or a
// standing date), counts how often the event queue was let run, and can act once at the next turn
// of the queue. ProcessEvents really processes events.
class ScriptedUiHost final : public UiHost {
public:
    struct Box final {
        BoxKind kind = BoxKind::Plain;
        QString caption;
        QString text;
        Buttons buttons = Buttons::Ok;
        Button defaultButton = Button::Ok;
    };
    // What the member writes in one composer session; nullopt cancels.
    struct Composed final {
        QString Subject;
        QString Text;
        // The program stops with this written, instead of the member pressing OK.
        bool Stop = false;
    };
    // One opening of the composer: what it was opened with and the refusals its OKs met.
    struct Composition final {
        int SourceId = 0;
        QString Subject;
        QString Text;
        bool Hyphenation = false;
        std::optional<QString> SourceText; // what the quote button would load
        std::vector<QString> Refusals;
        bool Confirmed = false;
    };
    struct MessageView final {
        QString AuthorLine;
        QString Subject;
        QString Text;
    };
    // What the member types in one bookmark dialog; nullopt cancels.
    struct BookmarkTyped final {
        QString Group;
        QString Comment;
    };
    // One opening of the bookmark dialog: what it was opened with and the refusals its OKs met.
    struct BookmarkDialog final {
        int Id = 0;
        QString Comment;
        QString Group;
        QStringList GroupNames;
        std::vector<QString> Refusals;
        bool Confirmed = false;
    };
    struct DatePrompt final {
        QString caption;
        QString prompt;
        QDate initial;
    };

    Button MessageBox(BoxKind kind, const QString& caption, const QString& text, Buttons buttons,
                      Button defaultButton) override;
    std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) override;
    void SetBusyCursor(bool busy) override;
    void ProcessEvents(bool excludeUserInput) override;
    // Takes the queued compositions in turn: each is handed to the request's Hold as the window
    // does while it is written, each OK goes to the request's Accept, and a refused one is
    // followed by the next queued composition, as a member correcting the text would. A
    // composition marked Stop is offered to Accept as a program stop does, then Stopped is told.
    // Cancels when the queue runs out or holds nullopt.
    bool ComposeMessage(const ComposeRequest& request) override;
    void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) override;

    void QueueComposed(std::optional<Composed> composed) { composed_.push_back(std::move(composed)); }
    // Runs inside the next composer session, before its first OK (the window is open meanwhile).
    void WhileComposing(std::function<void()> hook) { whileComposing_ = std::move(hook); }
    [[nodiscard]] const std::vector<Composition>& Compositions() const { return compositions_; }
    [[nodiscard]] const std::vector<MessageView>& MessageViews() const { return messageViews_; }

    std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) override;

    // The next message box gets this answer; boxes without a queued answer get their default.
    void QueueAnswer(Button button) { answers_.push_back(button); }
    // The next date prompt gets this answer (nullopt: cancelled); without one it gets the standing answer.
    void QueueDate(std::optional<QDate> date) { dates_.push_back(date); }
    // The answer of every date prompt without a queued one; nullopt (the default) cancels.
    void AnswerDatesWith(std::optional<QDate> date) { standingDate_ = date; }
    // Runs once, at the next turn of the event queue, before the queue runs: acts in the middle of
    // long work.
    // The next search dialog is closed with these values (nullopt: cancelled); without one it is cancelled.
    void QueueSearch(const std::optional<SearchDialogValues>& values)
    {
        searches_.push_back({values.has_value(), values.value_or(SearchDialogValues{})});
    }
    // What every search dialog opened with, in order.
    [[nodiscard]] const std::vector<SearchDialogValues>& SearchPrompts() const { return searchPrompts_; }
    void AtNextEvents(std::function<void()> hook) { atNextEvents_ = std::move(hook); }

    // Takes the queued values in turn as ComposeMessage does; cancels when none is left.
    bool EditBookmark(const BookmarkDialogRequest& request) override;
    void QueueBookmark(std::optional<BookmarkTyped> typed) { bookmarks_.push_back(std::move(typed)); }
    // Runs inside the next bookmark dialog, before its first OK.
    void WhileEditingBookmark(std::function<void()> hook) { whileEditingBookmark_ = std::move(hook); }
    [[nodiscard]] const std::vector<BookmarkDialog>& BookmarkDialogs() const { return bookmarkDialogs_; }

    [[nodiscard]] const std::vector<Box>& Boxes() const { return boxes_; }
    [[nodiscard]] const std::vector<DatePrompt>& DatePrompts() const { return datePrompts_; }
    // The texts of every box, in order.
    [[nodiscard]] std::vector<QString> Texts() const;
    // The captions and the prompts of every date prompt, in order.
    [[nodiscard]] std::vector<QString> DateCaptions() const;
    [[nodiscard]] std::vector<QString> DatePromptTexts() const;
    void ClearBoxes() { boxes_.clear(); }

    [[nodiscard]] int ProcessEventsCalls() const { return processEventsCalls_; }
    [[nodiscard]] int ProcessEventsWithUserInputCalls() const { return processEventsWithUserInput_; }
    [[nodiscard]] bool Busy() const { return busyDepth_ > 0; }
    [[nodiscard]] int BusyChanges() const { return busyChanges_; }

private:
    std::vector<Box> boxes_;
    std::vector<DatePrompt> datePrompts_;
    std::deque<std::optional<Composed>> composed_;
    std::function<void()> whileComposing_;
    std::vector<Composition> compositions_;
    std::vector<MessageView> messageViews_;
    std::deque<Button> answers_;
    std::deque<std::optional<QDate>> dates_;
    std::optional<QDate> standingDate_;
    struct QueuedSearch final {
        bool confirmed = false;
        SearchDialogValues values;
    };
    std::deque<QueuedSearch> searches_;
    std::vector<SearchDialogValues> searchPrompts_;
    std::function<void()> atNextEvents_;
    std::deque<std::optional<BookmarkTyped>> bookmarks_;
    std::function<void()> whileEditingBookmark_;
    std::vector<BookmarkDialog> bookmarkDialogs_;
    int processEventsCalls_ = 0;
    int processEventsWithUserInput_ = 0;
    int busyDepth_ = 0;
    int busyChanges_ = 0;
};

} // namespace brevanto::test
