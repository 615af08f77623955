/*
 * Parses a URL-encoded query or form body into an ordered list of items, then answers lookups on
 * it, converting values from Windows-1251 and checking numbers strictly.
 */
#include "FormItems.h"

#include "WireFormat.h"

namespace brevanto::emulator {

namespace {

QByteArray Decoded(const QByteArray& encoded)
{
    QByteArray plus = encoded;
    // Plus becomes a space before percent decoding, so an encoded "%2B" still yields a literal
    // '+'.
    plus.replace('+', ' ');
    return QByteArray::fromPercentEncoding(plus);
}

} // namespace

FormItems::FormItems(const QByteArray& encoded)
{
    QByteArray text = encoded;
    while (text.endsWith('\0'))
        text.chop(1);
    // Without this, splitting an empty body would give one bare item with an empty key.
    if (text.isEmpty())
        return;
    for (const QByteArray& part : text.split('&')) {
        const qsizetype eq = part.indexOf('=');
        // "a=" keeps an empty value while a bare "a" keeps none, so Text tells the two apart.
        if (eq < 0)
            items_.push_back({Decoded(part), std::nullopt});
        else
            items_.push_back({Decoded(part.left(eq)), Decoded(part.mid(eq + 1))});
    }
}

QByteArray FormItems::FirstKey() const { return items_.empty() ? QByteArray() : items_.front().key; }

const FormItems::Item* FormItems::Find(const QByteArray& key) const
{
    for (const Item& item : items_) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

bool FormItems::Has(const QByteArray& key) const { return Find(key) != nullptr; }

std::optional<QString> FormItems::Text(const QByteArray& key) const
{
    const Item* item = Find(key);
    if (!item || !item->value)
        return std::nullopt;
    return FromWindows1251(*item->value);
}

std::optional<int> FormItems::Number(const QByteArray& key) const
{
    const std::optional<QString> text = Text(key);
    return text ? ParseNumber(*text) : std::nullopt;
}

std::optional<int> ParseNumber(const QString& text)
{
    // The ten-character cap keeps toLongLong from overflowing, and the range check below rejects
    // 2147483648 and up. Signs and spaces fail, and leading zeros pass: "007" gives 7.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value > 2147483647)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace brevanto::emulator
