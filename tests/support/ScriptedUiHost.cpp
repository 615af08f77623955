#include "ScriptedUiHost.h"

#include <QCoreApplication>

namespace brevanto::test {

UiHost::Button ScriptedUiHost::MessageBox(BoxKind kind, const QString& caption, const QString& text,
                                          Buttons buttons, Button defaultButton)
{
    boxes_.push_back({kind, caption, text, buttons, defaultButton});
    if (answers_.empty())
        return defaultButton;
    const Button answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<QDate> ScriptedUiHost::AskDate(const QString& caption, const QString& prompt, const QDate& initial)
{
    datePrompts_.push_back({caption, prompt, initial});
    if (dates_.empty())
        return std::nullopt;
    const std::optional<QDate> answer = dates_.front();
    dates_.pop_front();
    return answer;
}

void ScriptedUiHost::SetBusyCursor(bool busy)
{
    if (busy != busy_)
        ++busyChanges_;
    busy_ = busy;
}

void ScriptedUiHost::ProcessEvents(bool excludeUserInput)
{
    ++processEventsCalls_;
    if (!excludeUserInput)
        ++processEventsWithUserInput_;
    QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

std::vector<QString> ScriptedUiHost::Texts() const
{
    std::vector<QString> texts;
    texts.reserve(boxes_.size());
    for (const Box& box : boxes_)
        texts.push_back(box.text);
    return texts;
}

} // namespace brevanto::test
