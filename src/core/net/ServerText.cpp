#include "net/ServerText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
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
// Text between slashes is moved in blocks: most texts hold few slashes.
void CollapseSlashPairs(QString& text, QChar second)
{
    const QChar slash(u'/');
    qsizetype in = text.indexOf(slash);
    if (in < 0)
        return;
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype out = in;
    while (in < size) {
        if (in + 1 < size && data[in + 1] == second)
            ++in;
        data[out++] = data[in++];
        qsizetype next = QStringView(data + in, size - in).indexOf(slash);
        next = next < 0 ? size : in + next;
        std::copy(data + in, data + next, data + out);
        out += next - in;
        in = next;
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
    CollapseSlashPairs(text, QChar(u'/'));
    CollapseSlashPairs(text, QChar(u'<'));
    CollapseSlashPairs(text, QChar(u'>'));
    return text;
}

} // namespace brevanto
