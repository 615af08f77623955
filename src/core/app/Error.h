#pragma once

#include <QString>
#include <stdexcept>

namespace brevanto {

// An error raised inside the core whose text is written for the member: the database's,
// the settings file's, the forum server's or the code page's. The text never holds a secret.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);

    [[nodiscard]] const QString& Message() const { return message_; }

private:
    QString message_;
};

} // namespace brevanto
