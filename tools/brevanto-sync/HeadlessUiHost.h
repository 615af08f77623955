#pragma once

#include "core/ui/UiHost.h"

#include <QDate>
#include <optional>

namespace brevanto {

class RunJournal;

// The UI host of a run without a window: every message is an error line of the journal, every question
// gets its safe answer (the default button, so a refused post is never deleted), and the date of a
// first download comes from the command line.
class HeadlessUiHost final : public UiHost {
public:
    HeadlessUiHost(RunJournal& journal, std::optional<QDate> firstDate);

    Button MessageBox(BoxKind kind, const QString& caption, const QString& text, Buttons buttons,
                      Button defaultButton) override;
    std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) override;
    void SetBusyCursor(bool busy) override;
    void ProcessEvents(bool excludeUserInput) override;
    // A run without a window writes nothing: the composer is cancelled, a message view is skipped.
    bool ComposeMessage(const ComposeRequest& request) override;
    void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) override;
    std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) override;
    // Nor does it make bookmarks: the dialog is cancelled.
    bool EditBookmark(const BookmarkDialogRequest& request) override;

    // Error and warning boxes shown so far: a run that showed one did not complete.
    [[nodiscard]] int Complaints() const { return complaints_; }
    // A first download was due but no date was given.
    [[nodiscard]] bool DateMissing() const { return dateMissing_; }

private:
    RunJournal& journal_;
    std::optional<QDate> firstDate_;
    int complaints_ = 0;
    bool dateMissing_ = false;
};

} // namespace brevanto
