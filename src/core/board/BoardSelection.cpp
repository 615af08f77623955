/*
 * Holds the current message and whether any line is current, and emits CurrentChanged once for
 * each real change in either.
 */
#include "core/board/BoardSelection.h"

namespace brevanto {

BoardSelection::BoardSelection(QObject* parent)
    : QObject(parent)
{
}

void BoardSelection::SetCurrent(std::optional<MessageRef> message)
{
    Change(true, std::move(message));
}

void BoardSelection::SetNoLine()
{
    Change(false, std::nullopt);
}

// A switch between "no line" and "a line without a message" also emits, although the message is
// nullopt both times.
void BoardSelection::Change(bool hasLine, std::optional<MessageRef> message)
{
    if (hasLine == hasLine_ && message == current_)
        return;
    hasLine_ = hasLine;
    current_ = std::move(message);
    emit CurrentChanged(current_);
}

} // namespace brevanto
