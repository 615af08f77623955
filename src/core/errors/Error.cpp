#include "core/errors/Error.h"

namespace brevanto {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , raisedAt_(CallStack::Capture())
{
}

} // namespace brevanto
