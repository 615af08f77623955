#pragma once

#include <QObject>
#include <QString>

namespace brevanto {

// What the main window is doing: the one guard of commands that must not overlap. The numbers
// are the established ones; 4 is unused.
enum class Activity : int {
    Idle = 0,
    Composing = 1,
    Sending = 2,
    Loading = 3,
    MarkingAllRead = 5,
    SearchResults = 6,
    AutoRefresh = 7,
    SingleTheme = 8,
};

class ActivityState final : public QObject {
    Q_OBJECT
public:
    explicit ActivityState(QObject* parent = nullptr);

    [[nodiscard]] Activity Current() const { return activity_; }
    [[nodiscard]] bool Is(Activity value) const { return activity_ == value; }
    // Changes the state; the caption changes only for idle, sending and loading.
    void Set(Activity value);

    [[nodiscard]] static QString CaptionFor(Activity value);

signals:
    void ActivityChanged(brevanto::Activity value);
    void CaptionChanged(const QString& caption);

private:
    Activity activity_ = Activity::Idle;
};

} // namespace brevanto
