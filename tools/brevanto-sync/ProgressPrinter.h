#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace brevanto {

class SyncStatus;

// Prints the transfer and merge progress to standard output, a line at most every half second
// and the last state of each at the end.
class ProgressPrinter final : public QObject {
    Q_OBJECT
public:
    explicit ProgressPrinter(SyncStatus& status);
    void Finish();

private:
    void Show(int panel, const QString& text);
    void Print(const QString& text);

    QElapsedTimer sincePrinted_;
    QString pending_;
    QString printed_;
};

} // namespace brevanto
