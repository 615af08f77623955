/*
 * Holds the window's single activity value and announces changes to it. Set ignores a repeat,
 * emits ActivityChanged on every real change, and emits CaptionChanged only when CaptionFor gives
 * a title for the new state.
 */
#include "core/work/Activity.h"

namespace brevanto {

ActivityState::ActivityState(QObject* parent)
    : QObject(parent)
{
}

QString ActivityState::CaptionFor(Activity value)
{
    switch (value) {
    case Activity::Idle:
        return QStringLiteral("Форум лунозерских автолюбителей");
    case Activity::Sending:
        return QStringLiteral("Форум лунозерских автолюбителей - отправка сообщений");
    case Activity::Loading:
        return QStringLiteral("Форум лунозерских автолюбителей - загрузка сообщений");
    // Every other state gets an empty caption, which Set takes as leaving the window title as it
    // is.
    default:
        return {};
    }
}

void ActivityState::Set(Activity value)
{
    // Setting the current state again emits neither signal.
    if (value == activity_)
        return;
    activity_ = value;
    emit ActivityChanged(value);
    const QString caption = CaptionFor(value);
    if (!caption.isEmpty())
        emit CaptionChanged(caption);
}

} // namespace brevanto
