#pragma once

#include <QString>
#include <optional>

namespace brevanto {

// A version as (major, minor); -1 in either marks an unreadable part.
struct Version final {
    int Major = -1;
    int Minor = -1;

    [[nodiscard]] bool IsReadable() const { return Major != -1 && Minor != -1; }
    friend bool operator==(const Version&, const Version&) = default;
};

[[nodiscard]] Version ParseVersion(const QString& text);

// Scales both numbers by powers of ten to the same digit count, so minor numbers compare
// as decimal fractions ("2.3" below "2.31").
void EqualizeDigits(int& a, int& b);

[[nodiscard]] bool VersionBelow(const Version& x, const Version& y);

// The complaint about a database whose SETTINGS row holds `stored` (nullopt: no row),
// or an empty text when this client may use it.
[[nodiscard]] QString DatabaseVersionProblem(const std::optional<Version>& stored);

// The complaint about the version the server announced in its reply, or empty when accepted.
[[nodiscard]] QString ServerVersionProblem(const QString& serverVersionText);

} // namespace brevanto
