#include "HeadlessUiHost.h"

#include <QCoreApplication>
#include <cstdio>

namespace brevanto {

HeadlessUiHost::HeadlessUiHost(std::optional<QDate> firstDate)
    : firstDate_(firstDate)
{
}

UiHost::Button HeadlessUiHost::MessageBox(BoxKind, const QString& caption, const QString& text, Buttons,
                                          Button defaultButton)
{
    // Every box of a refresh tells of something that went wrong, plain ones included.
    ++complaints_;
    QString line = caption + QStringLiteral(": ") + text;
    line.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return defaultButton;
}

std::optional<QDate> HeadlessUiHost::AskDate(const QString& caption, const QString&, const QDate&)
{
    if (!firstDate_) {
        dateMissing_ = true;
        std::fprintf(stderr, "%s: a first download needs --first-date YYYY-MM-DD\n", caption.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return firstDate_;
}

void HeadlessUiHost::SetBusyCursor(bool) {}

void HeadlessUiHost::ProcessEvents(bool)
{
    QCoreApplication::processEvents();
}

bool HeadlessUiHost::ComposeMessage(const ComposeRequest&)
{
    return false;
}

void HeadlessUiHost::ShowMessageView(const QString&, const QString&, const QString&) {}

// The tool searches nothing.
std::optional<SearchDialogValues> HeadlessUiHost::AskSearchCondition(const SearchDialogValues&)
{
    return std::nullopt;
}

bool HeadlessUiHost::EditBookmark(const BookmarkDialogRequest&)
{
    return false;
}

} // namespace brevanto
