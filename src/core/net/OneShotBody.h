#pragma once

#include <QByteArray>
#include <QIODevice>

namespace brevanto {

// A request body that can be read through once. The HTTP stack sends a request again by
// itself when a connection closes before the answer; for a POST that may have done its work on
// the server, that must not happen, so rewinding this body fails (the request then ends in an
// error) unless a resend was allowed, which the credential retry after a 407 does.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes, QObject* parent = nullptr);

    // The next rewind succeeds, once.
    void AllowResend() { resendAllowed_ = true; }

    [[nodiscard]] bool isSequential() const override { return true; }
    bool reset() override;
    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray bytes_;
    qint64 position_ = 0;
    bool resendAllowed_ = false;
};

} // namespace brevanto
