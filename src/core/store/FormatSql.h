#pragma once

#include <QString>
#include <QVariantList>
#include <stdexcept>

namespace brevanto {

// A format template that does not fit its arguments.
class FormatError final : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Fills a statement template: "%s" the next argument as text, "%d" the next argument as a
// decimal integer, "%0:s" / "%:0s" the argument of that index (a plain placeholder then
// continues after it), an optional "-", width and ".precision", and "%%" for "%".
// Nothing is quoted. Throws FormatError for a bad template or a missing or unfit argument.
[[nodiscard]] QString FormatSql(const QString& format, const QVariantList& args);

} // namespace brevanto
