#pragma once

#include "core/board/MessageRef.h"

#include <QObject>
#include <optional>

namespace brevanto {

// The one owner of the board's current message. User input and navigation set it; the pane,
// reading, the unread counter and the commands' enabling follow CurrentChanged.
// A current line without a message (the separator after a theme) is "no message"; a page
// without any current line is "no line", which tells the viewers to keep what they show.
class BoardSelection final : public QObject {
    Q_OBJECT
public:
    explicit BoardSelection(QObject* parent = nullptr);

    [[nodiscard]] const std::optional<MessageRef>& Current() const { return current_; }
    // False when the page has no current line at all.
    [[nodiscard]] bool HasLine() const { return hasLine_; }

    // A line became current: a message, or a line without one. Emits only on change.
    void SetCurrent(std::optional<MessageRef> message);
    // The page lost its current line. Emits only on change.
    void SetNoLine();

signals:
    void CurrentChanged(const std::optional<brevanto::MessageRef>& message);

private:
    void Change(bool hasLine, std::optional<MessageRef> message);

    std::optional<MessageRef> current_;
    bool hasLine_ = false;
};

} // namespace brevanto
