/*
 * Builds the form-encoded bytes in one pass, reserving three output bytes per input byte, the most
 * any byte can take; a comma, 0x2C, becomes "%2C".
 */
#include "core/text/FormEncoding.h"

namespace brevanto::win1251 {

QByteArray FormEncode(QByteArrayView bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray result;
    result.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            result += '+';
        } else if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                   || byte >= 192) {
            result += c;
        } else {
            result += '%';
            // High nibble first, then low, both as upper-case hex digits.
            result += kHex[byte >> 4];
            result += kHex[byte & 0x0F];
        }
    }
    return result;
}

} // namespace brevanto::win1251
