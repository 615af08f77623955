/*
 * Declares the Qt implementation of the core's UiHost: every override opens or drives a real
 * dialog, box, cursor or event loop, and the owner widget given at construction or later through
 * SetOwner becomes the parent of each dialog.
 */
#pragma once

#include "core/ui/UiHost.h"

class QWidget;

namespace brevanto {

class TfmMsgAnswer;

// The real dialogs behind the core's UI seam.
class GuiUiHost final : public UiHost {
public:
    explicit GuiUiHost(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    Button MessageBox(BoxKind kind, const QString& caption, const QString& text, Buttons buttons,
                      Button defaultButton) override;
    std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) override;
    void SetBusyCursor(bool busy) override;
    void ProcessEvents(bool excludeUserInput) override;
    bool ComposeMessage(const ComposeRequest& request) override;
    void ShowMessageView(const QString& authorLine, const QString& subject, const QString& text) override;
    void EndOpenComposer() override;
    std::optional<SearchDialogValues> AskSearchCondition(const SearchDialogValues& initial) override;
    bool EditBookmark(const BookmarkDialogRequest& request) override;

private:
    // Parent of every dialog; while null they open as top-level windows.
    QWidget* owner_ = nullptr;
    // The composer while it is open.
    TfmMsgAnswer* composer_ = nullptr;
};

} // namespace brevanto
