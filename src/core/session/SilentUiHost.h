#pragma once

#include "core/ui/UiHost.h"

namespace brevanto {

// The UI host of runs nobody watches (benchmarks, fuzz targets): every box gets its default
// button, every date prompt is cancelled, the cursor is ignored and the event queue runs when
// asked. Box texts go to standard error when echoed, so that a benchmark shows why it slowed.
class SilentUiHost final : public UiHost {
public:
    enum class Echo { None, BoxTexts };

    explicit SilentUiHost(Echo echo = Echo::None) : echo_(echo) {}

    Button MessageBox(BoxKind kind, const QString& caption, const QString& text, Buttons buttons,
                      Button defaultButton) override;
    std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) override;
    void SetBusyCursor(bool busy) override;
    void ProcessEvents(bool excludeUserInput) override;
    // Nobody writes here: the composer is cancelled. A message view shows nothing.
    bool ComposeMessage(const ComposeRequest& request) override;
    void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) override;
    std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) override;
    // Nobody is there to confirm: the bookmark dialog is cancelled.
    bool EditBookmark(const BookmarkDialogRequest& request) override;

private:
    Echo echo_;
};

} // namespace brevanto
