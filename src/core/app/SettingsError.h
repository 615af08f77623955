#pragma once

#include <QString>
#include <stdexcept>

namespace brevanto {

// A settings file that cannot be written. The text names the file; it never holds a value.
class SettingsError final : public std::runtime_error {
public:
    explicit SettingsError(const QString& message);

    [[nodiscard]] const QString& Message() const { return message_; }

private:
    QString message_;
};

} // namespace brevanto
