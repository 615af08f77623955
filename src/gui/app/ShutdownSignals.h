#pragma once

#include <QObject>

class QSocketNotifier;

namespace brevanto {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread, so that a stop from the
// session manager, a terminal or `kill` ends the program as closing its window does (settings
// written, database closed). The handlers only write one byte to a socket pair; everything else
// runs in the event loop. Installed after the database is open: the database client library
// puts its own handlers on these signals when it loads, and they would keep the process alive.
class ShutdownSignals final : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;
    Q_DISABLE_COPY_MOVE(ShutdownSignals)

signals:
    void StopRequested();

private:
    void ReadSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace brevanto
