/*
 * Keeps the refresh's status-bar state: five panel texts, a progress position and maximum, the
 * members present and the birthday line. Every change emits a signal, so the window redraws
 * without the core touching widgets. Transport progress arrives through the ProgressCallback
 * closure.
 */
#include "core/sync/SyncStatus.h"

namespace brevanto {

SyncStatus::SyncStatus(QObject* parent)
    : QObject(parent)
{
}

void SyncStatus::ShowTransferProgress(const QString& caption, qint64 position, qint64 total)
{
    // A report of 0 of 0 clears panel 0 and resets the bar to 0/0, which lets the next transfer
    // set a fresh maximum.
    if (position == 0 && total == 0) {
        SetPanelText(kTransferPanel, QString());
        SetProgress(0, 0);
        return;
    }
    QString text = caption + QString::number(position);
    // With no total only the text shows, such as the caption followed by 1200, and the bar stays
    // as it was.
    if (total != 0) {
        text += QStringLiteral(" из ") + QString::number(total);
        // The bar takes int, so totals above INT_MAX are clamped.
        const int clampedTotal = static_cast<int>(qMin<qint64>(total, INT_MAX));
        // The first report with a total sets the maximum and keeps the old position. Later reports
        // move the position, and position equal to total snaps to the maximum, which still fills
        // the bar when the total was clamped.
        if (maximum_ == 0)
            SetProgress(position_, clampedTotal);
        else if (position == total)
            SetProgressPosition(maximum_);
        else
            SetProgressPosition(static_cast<int>(qMin<qint64>(position, INT_MAX)));
    }
    SetPanelText(kTransferPanel, text);
}

TransferProgress SyncStatus::ProgressCallback()
{
    return [this](const QString& caption, qint64 position, qint64 total) { ShowTransferProgress(caption, position, total); };
}

void SyncStatus::ShowMergeProgress(int count, int total)
{
    SetPanelText(kMergePanel, QStringLiteral("Обработано ") + QString::number(count) + QStringLiteral(" из ")
                                  + QString::number(total));
    SetProgressPosition(count);
    emit MergeProgressChanged(count, total);
}

void SyncStatus::ShowThemeDownloads(int done, int total)
{
    emit ThemeDownloadsChanged(done, total);
}

void SyncStatus::SetPanelText(int panel, const QString& text)
{
    // Panels outside 0..4 are ignored with no signal.
    if (panel < 0 || panel >= 5)
        return;
    panels_[static_cast<size_t>(panel)] = text;
    emit PanelTextChanged(panel, text);
}

void SyncStatus::SetProgress(int position, int maximum)
{
    position_ = position;
    maximum_ = maximum;
    emit ProgressChanged(position_, maximum_);
}

void SyncStatus::SetProgressPosition(int position)
{
    position_ = position;
    emit ProgressChanged(position_, maximum_);
}

void SyncStatus::SetOnBoard(const QString& names)
{
    onBoard_ = names;
    emit OnBoardChanged(names);
}

void SyncStatus::SetBirthDays(const QString& text)
{
    birthDays_ = text;
    emit BirthDaysChanged(text);
}

QString SyncStatus::PanelText(int panel) const
{
    // Out-of-range panels read as empty text.
    return panel >= 0 && panel < 5 ? panels_[static_cast<size_t>(panel)] : QString();
}

} // namespace brevanto
