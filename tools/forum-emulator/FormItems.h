#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace brevanto::emulator {

// The items of a query or a form body ("KEY=value" or a bare "KEY", joined by "&"),
// values decoded from "+" and "%XX" into Windows-1251 and then to text. Trailing zero
// bytes of a posted body are ignored.
class FormItems final {
public:
    explicit FormItems(const QByteArray& encoded);

    // Key of the first item (the selector of a messages request).
    [[nodiscard]] QByteArray FirstKey() const;
    [[nodiscard]] bool Has(const QByteArray& key) const;
    // The value of the first item with that key; nothing for a bare item or an absent key.
    [[nodiscard]] std::optional<QString> Text(const QByteArray& key) const;
    // The value as a non-negative 32-bit decimal number, nothing when it is not exactly one.
    [[nodiscard]] std::optional<int> Number(const QByteArray& key) const;

private:
    struct Item final {
        QByteArray key;
        std::optional<QByteArray> value; // raw bytes after decoding
    };
    [[nodiscard]] const Item* Find(const QByteArray& key) const;

    std::vector<Item> items_;
};

// Strict non-negative 32-bit decimal number.
[[nodiscard]] std::optional<int> ParseNumber(const QString& text);

} // namespace brevanto::emulator
