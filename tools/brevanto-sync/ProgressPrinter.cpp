#include "ProgressPrinter.h"

#include "core/sync/SyncStatus.h"

#include <cstdio>

namespace brevanto {
namespace {
constexpr qint64 kIntervalMs = 500;
}

ProgressPrinter::ProgressPrinter(SyncStatus& status)
{
    connect(&status, &SyncStatus::PanelTextChanged, this, &ProgressPrinter::Show);
    connect(&status, &SyncStatus::OnBoardChanged, this,
            [this](const QString& names) { Print(QStringLiteral("В форуме присутствуют: ") + names); });
    connect(&status, &SyncStatus::BirthDaysChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            Print(text);
    });
}

void ProgressPrinter::Show(int panel, const QString& text)
{
    if (text.isEmpty())
        return;
    if (panel == SyncStatus::kRefreshTimePanel) {
        Print(text);
        return;
    }
    pending_ = text;
    if (!sincePrinted_.isValid() || sincePrinted_.elapsed() >= kIntervalMs)
        Print(text);
}

void ProgressPrinter::Finish()
{
    if (!pending_.isEmpty() && pending_ != printed_)
        Print(pending_);
}

void ProgressPrinter::Print(const QString& text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
    printed_ = text;
    sincePrinted_.start();
}

} // namespace brevanto
