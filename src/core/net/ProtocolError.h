#pragma once

#include <QString>

#include <stdexcept>

namespace brevanto {

// A value from the forum server that cannot be read: a number that is not an integer,
// an impossible date, an unusable record. Raised inside the core; the message goes to
// logs and error boxes as it is.
class ProtocolError : public std::runtime_error {
public:
    explicit ProtocolError(const QString& message);

    [[nodiscard]] QString Message() const;
};

// The offending value for an error message, cut short so a hostile reply cannot flood a log.
[[nodiscard]] QString QuoteForError(const QString& value);

} // namespace brevanto
