#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace brevanto {

class RunJournal;
class SyncStatus;

// Turns the refresh's status into progress for the journal. On a terminal the status line follows
// the transfer and the merge, a few times a second. Elsewhere a line comes at every tenth of the
// main download's merge and of the theme downloads, and nothing of each theme's own transfer and
// merge, so that a first download of a large forum stays a few dozen lines.
class ProgressPrinter final : public QObject {
    Q_OBJECT
public:
    ProgressPrinter(SyncStatus& status, RunJournal& journal);
    // The search index's build or catch-up after the refresh, as the merge's progress is shown.
    void ShowIndexProgress(qint64 done, qint64 total);
    // The members present and today's birthdays, once for the run, and the status line cleared.
    void Finish();

private:
    void ShowPanel(int panel, const QString& text);
    void ShowMerge(int count, int total);
    void ShowThemes(int done, int total);
    void ShowStatus(const QString& text, bool now);
    // True when count of total has reached a tenth not reported yet (the first is one tenth).
    [[nodiscard]] static bool NextTenth(int count, int total, int& reported);

    SyncStatus& status_;
    RunJournal& journal_;
    QElapsedTimer sinceShown_;
    QString themes_;           // "Темы N из M" while the theme downloads run
    int mergeTenths_ = 0;
    int themeTenths_ = 0;
    int indexTenths_ = 0;
};

} // namespace brevanto
