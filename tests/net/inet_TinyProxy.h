#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brevanto::test {

// Debian's tinyproxy on a free loopback port, asking for Basic credentials, allowed to
// reach servers on loopback. Stopped when destroyed.
class TinyProxy final {
public:
    TinyProxy(const QByteArray& user, const QByteArray& password);
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    [[nodiscard]] bool Running() const;
    [[nodiscard]] quint16 Port() const { return port_; }
    // What the proxy logged so far.
    [[nodiscard]] QString Log();

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString log_;
};

} // namespace brevanto::test
