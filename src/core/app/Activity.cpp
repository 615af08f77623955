/*
 * Holds the main window's current activity and announces real changes: the new value always, and a
 * new caption only for idle, sending and loading.
 */
#include "core/app/Activity.h"

namespace brevanto {

ActivityState::ActivityState(QObject* parent)
    : QObject(parent)
{
}

QString ActivityState::CaptionFor(int value)
{
    switch (value) {
    case ActivityValue::Idle:
        return QStringLiteral("Форум лунозерских автолюбителей");
    case ActivityValue::Sending:
        return QStringLiteral("Форум лунозерских автолюбителей - отправка сообщений");
    case ActivityValue::Loading:
        return QStringLiteral("Форум лунозерских автолюбителей - загрузка сообщений");
    default:
        return {};
    }
}

void ActivityState::SetActivity(int value)
{
    // Setting the same value again emits nothing, so listeners see only real transitions.
    if (value == activity_)
        return;
    activity_ = value;
    emit ActivityChanged(value);
    const QString caption = CaptionFor(value);
    // Other activities, composing for one, keep whatever caption was sent last.
    if (!caption.isEmpty())
        emit CaptionChanged(caption);
}

} // namespace brevanto
