#pragma once

#include <QObject>

namespace brevanto {

class BoardSelection;
class PageModel;

// Reading follows the selection: a message that becomes current is marked read in the page
// model (and so in the store), once, and the unread count hears whether it counted.
class SelectionReading final : public QObject {
    Q_OBJECT
public:
    SelectionReading(BoardSelection& selection, PageModel& model, QObject* parent = nullptr);

signals:
    // An unread message was read; counted is false inside a branch of no interest.
    void MessageRead(bool counted);

private:
    PageModel& model_;
};

} // namespace brevanto
