#pragma once

#include "core/net/UnitInet.h"

#include <QObject>
#include <QString>

#include <array>

namespace brevanto {

// What the refresh shows in the main window, handed out as signals: the core never touches a widget.
// Panels are numbered as in the status bar: 0 transfer, 2 merge, 4 time of the last refresh.
class SyncStatus final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTransferPanel = 0;
    static constexpr int kMergePanel = 2;
    static constexpr int kRefreshTimePanel = 4;

    explicit SyncStatus(QObject* parent = nullptr);

    // The progress display of a transfer: "caption + position [ из total]" in panel 0 and the bar.
    void ShowTransferProgress(const QString& caption, qint64 position, qint64 total);

    // ShowTransferProgress as the transport's progress callback.
    [[nodiscard]] TransferProgress ProgressCallback();

    // The merge's progress: "Обработано count из total" in panel 2 and the bar.
    void ShowMergeProgress(int count, int total);
    // The downloads of themes whose roots were missing: done of total, 0 of 0 once they are over.
    void ShowThemeDownloads(int done, int total);

    void SetPanelText(int panel, const QString& text);
    void SetProgress(int position, int maximum);
    void SetProgressPosition(int position);
    void SetOnBoard(const QString& names);
    void SetBirthDays(const QString& text);

    [[nodiscard]] QString PanelText(int panel) const;
    [[nodiscard]] int ProgressPosition() const { return position_; }
    [[nodiscard]] int ProgressMaximum() const { return maximum_; }
    [[nodiscard]] QString OnBoard() const { return onBoard_; }
    [[nodiscard]] QString BirthDays() const { return birthDays_; }

signals:
    void PanelTextChanged(int panel, const QString& text);
    void ProgressChanged(int position, int maximum);
    void MergeProgressChanged(int count, int total);
    void ThemeDownloadsChanged(int done, int total);
    // Members present, comma and blank separated; never emitted empty.
    void OnBoardChanged(const QString& names);
    // "Сегодня день рождения у ..." or empty.
    void BirthDaysChanged(const QString& text);

private:
    std::array<QString, 5> panels_;
    int position_ = 0;
    int maximum_ = 0;
    QString onBoard_;
    QString birthDays_;
};

} // namespace brevanto
