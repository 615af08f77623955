/*
 * Listens to the sync status's panel, merge and theme signals connected in the constructor and
 * turns them into journal progress. On a terminal every update goes through ShowStatus. ShowStatus
 * holds back redraws that are not final until kRedrawMs has passed, and it puts the pending theme
 * count in front of the text. Off a terminal, NextTenth lets a line through only when a new tenth
 * is crossed, with a separate counter for each stream. themes_ is shared state: while theme
 * downloads are unfinished it prefixes terminal lines and silences merge lines elsewhere.
 */
#include "ProgressPrinter.h"

#include "RunJournal.h"
#include "core/store/SearchIndexWorker.h"
#include "core/sync/SyncStatus.h"

#include <algorithm>

namespace brevanto {
namespace {
// How often the status line of a terminal is redrawn.
constexpr qint64 kRedrawMs = 100;
}

ProgressPrinter::ProgressPrinter(SyncStatus& status, RunJournal& journal)
    : status_(status)
    , journal_(journal)
{
    connect(&status, &SyncStatus::PanelTextChanged, this, &ProgressPrinter::ShowPanel);
    connect(&status, &SyncStatus::MergeProgressChanged, this, &ProgressPrinter::ShowMerge);
    connect(&status, &SyncStatus::ThemeDownloadsChanged, this, &ProgressPrinter::ShowThemes);
}

void ProgressPrinter::ShowPanel(int panel, const QString& text)
{
    // The merge's count comes through ShowMerge; the time of the refresh is the summary's.
    if (journal_.Terminal() && panel == SyncStatus::kTransferPanel)
        ShowStatus(text, false);
}

void ProgressPrinter::ShowMerge(int count, int total)
{
    const QString text = QStringLiteral("Обработано %1 из %2").arg(count).arg(total);
    if (journal_.Terminal()) {
        ShowStatus(text, count == total);
        return;
    }
    // Each theme download merges its own reply; the theme count stands for them all.
    if (!themes_.isEmpty())
        return;
    // A merge that starts again at 1 starts its tenths over, so each download reports its own
    // tenths.
    if (count == 1)
        mergeTenths_ = 0;
    if (NextTenth(count, total, mergeTenths_))
        journal_.Progress(text);
}

void ProgressPrinter::ShowThemes(int done, int total)
{
    const QString text = QStringLiteral("Загружено тем %1 из %2").arg(done).arg(total);
    // Cleared once done reaches total, so later status lines drop the theme prefix and merge lines
    // come back off a terminal.
    themes_ = done < total ? text : QString();
    if (journal_.Terminal()) {
        ShowStatus(text, done == total);
        return;
    }
    if (done == 0)
        themeTenths_ = 0;
    if (NextTenth(done, total, themeTenths_))
        journal_.Progress(text);
}

void ProgressPrinter::ShowIndexProgress(qint64 done, qint64 total)
{
    const QString text = SearchIndexProgressText(done, total);
    if (journal_.Terminal()) {
        ShowStatus(text, done == total);
        return;
    }
    // Scaled to per mille so qint64 counts fit NextTenth's ints; done is capped at total and the
    // divisor is at least 1, so 0 of 0 gives 0 and prints nothing.
    if (NextTenth(static_cast<int>(std::min<qint64>(done, total) * 1000 / std::max<qint64>(total, 1)), 1000,
                  indexTenths_))
        journal_.Progress(text);
}

void ProgressPrinter::ShowStatus(const QString& text, bool now)
{
    if (!now && sinceShown_.isValid() && sinceShown_.elapsed() < kRedrawMs)
        return;
    journal_.Progress(themes_.isEmpty() || themes_ == text ? text : themes_ + QStringLiteral(", ") + text);
    sinceShown_.start();
}

bool ProgressPrinter::NextTenth(int count, int total, int& reported)
{
    if (total <= 0)
        return false;
    // qint64 keeps count*10 from overflowing int; e.g. 37 of 120 gives 370/120 = 3, reported only
    // if reported is still below 3.
    const int tenths = static_cast<int>(qint64(count) * 10 / total);
    if (tenths <= reported)
        return false;
    reported = tenths;
    return true;
}

void ProgressPrinter::Finish()
{
    journal_.ClearProgress();
    if (!status_.OnBoard().isEmpty())
        journal_.Detailed(QStringLiteral("В форуме присутствуют: ") + status_.OnBoard());
    if (!status_.BirthDays().isEmpty())
        journal_.Detailed(status_.BirthDays());
}

} // namespace brevanto
