#pragma once

#include <QString>
#include <QTemporaryDir>

namespace brevanto::bench {

// A private Firebird server on loopback for the figures through a server (scripts/firebird-server):
// started in a folder of its own with the program's default database password, ended with the
// object. BREVANTO_BENCH_FIREBIRD_SERVER may name the folder of one already running instead (its
// "port" and "password" files; the window's session gives the default password), left running.
class BenchServer final {
public:
    BenchServer();
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    // False when no server could be had; Problem() says why.
    [[nodiscard]] bool Available() const { return port_ > 0; }
    [[nodiscard]] const QString& Problem() const { return problem_; }
    // A file of this machine as the server reaches it: "127.0.0.1/<port>:<path>".
    [[nodiscard]] QString DatabaseName(const QString& path) const;
    [[nodiscard]] const QString& Password() const { return password_; }

private:
    bool Read(const QString& folder);

    QTemporaryDir own_;
    QString folder_;
    bool started_ = false;
    int port_ = 0;
    QString password_;
    QString problem_;
};

// "# no Firebird server (why): in-process figures only" when there is none.
void ReportNoServer(const BenchServer& server);

} // namespace brevanto::bench
