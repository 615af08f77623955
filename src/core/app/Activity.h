#pragma once

#include <QObject>
#include <QString>

namespace brevanto {

// The activity state of the main window: the one guard of commands that must not overlap.
namespace ActivityValue {
inline constexpr int Idle = 0;
inline constexpr int Composing = 1;
inline constexpr int Sending = 2;
inline constexpr int Loading = 3;
inline constexpr int MarkingAllRead = 5;
inline constexpr int SearchResults = 6;
inline constexpr int AutoRefresh = 7;
inline constexpr int SingleTheme = 8;
} // namespace ActivityValue

class ActivityState final : public QObject {
    Q_OBJECT
public:
    explicit ActivityState(QObject* parent = nullptr);

    [[nodiscard]] int Activity() const { return activity_; }
    // Changes the state; the caption changes only for idle, sending and loading.
    void SetActivity(int value);

    [[nodiscard]] static QString CaptionFor(int value);

signals:
    void ActivityChanged(int value);
    void CaptionChanged(const QString& caption);

private:
    int activity_ = ActivityValue::Idle;
};

} // namespace brevanto
