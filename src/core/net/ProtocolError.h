#pragma once

#include "core/errors/Error.h"

namespace brevanto {

// A value from the forum server that cannot be read: a number that is not an integer,
// an impossible date, an unusable record. Raised inside the core; the message goes to
// logs and error boxes as it is.
class ProtocolError : public Error {
public:
    explicit ProtocolError(const QString& message);
};

// The offending value for an error message, cut short so a hostile reply cannot flood a log.
[[nodiscard]] QString QuoteForError(const QString& value);

} // namespace brevanto
