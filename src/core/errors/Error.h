#pragma once

#include "core/errors/CallStack.h"

#include <QString>
#include <stdexcept>

namespace brevanto {

// An error raised inside the core whose text is written for the member: the database's,
// the settings file's, the forum server's or the code page's. The text never holds a secret.
// It keeps the stack of the place that raised it, for the error report.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);

    [[nodiscard]] const QString& Message() const { return message_; }
    [[nodiscard]] const CallStack& RaisedAt() const { return raisedAt_; }

private:
    QString message_;
    CallStack raisedAt_;
};

} // namespace brevanto
