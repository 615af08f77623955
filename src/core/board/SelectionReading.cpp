/*
 * Marks each newly current message read through the page model. It reports only real changes, with
 * whether the unread count should drop.
 */
#include "core/board/SelectionReading.h"

#include "core/board/BoardSelection.h"
#include "core/board/PageModel.h"

namespace brevanto {

SelectionReading::SelectionReading(BoardSelection& selection, PageModel& model, QObject* parent)
    : QObject(parent)
    , model_(model)
{
    connect(&selection, &BoardSelection::CurrentChanged, this, [this](const std::optional<MessageRef>& message) {
        if (!message)
            return;
        const PageModel::ReadChange change = model_.MarkRead(message->Id);
        // Selecting a message that is already read emits nothing.
        if (change != PageModel::ReadChange::AlreadyRead)
            emit MessageRead(change == PageModel::ReadChange::Counted);
    });
}

} // namespace brevanto
