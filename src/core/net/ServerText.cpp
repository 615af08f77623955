#include "net/ServerText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace brevanto {

namespace {

// Windows-1251 is single-byte: the codec's table is taken once, so that decoding the
// many small fields of a large reply costs no converter set-up each time.
const std::array<char16_t, 256>& DecodeTable()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        QStringDecoder decoder("windows-1251");
        const QString decoded = decoder.decode(all);
        std::array<char16_t, 256> result{};
        for (int i = 0; i < 256; ++i)
            result[static_cast<size_t>(i)] = i < decoded.size() ? decoded[i].unicode() : char16_t(0xFFFD);
        return result;
    }();
    return table;
}

// One left-to-right pass replacing every non-overlapping "/" + second by second, in place.
void CollapseSlashPairs(QString& text, QChar second)
{
    const QChar slash(u'/');
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        if (data[in] == slash && in + 1 < size && data[in + 1] == second)
            ++in;
        data[out++] = data[in];
    }
    text.truncate(out);
}

} // namespace

QString DecodeServerText(QByteArrayView bytes)
{
    const auto& table = DecodeTable();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(table[static_cast<unsigned char>(byte)]);
    return text;
}

QByteArray EncodeServerText(QStringView text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QString UnescapeServerText(QString text)
{
    if (!text.contains(u'/'))
        return text;
    CollapseSlashPairs(text, QChar(u'/'));
    CollapseSlashPairs(text, QChar(u'<'));
    CollapseSlashPairs(text, QChar(u'>'));
    return text;
}

} // namespace brevanto
