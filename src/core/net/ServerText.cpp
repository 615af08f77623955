#include "core/net/ServerText.h"

#include "core/app/Windows1251.h"

#include <algorithm>
#include <array>

namespace brevanto {

namespace {

// The code page as one table, so that decoding the many small fields of a large reply
// costs a look-up per byte and nothing more.
const std::array<QChar, 256>& DecodeTable()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> result{};
        for (int code = 0; code < 256; ++code)
            result[static_cast<size_t>(code)] = Windows1251Char(static_cast<unsigned char>(code));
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
        *out++ = table[static_cast<unsigned char>(byte)];
    return text;
}

QString UnescapeServerText(QString text)
{
    CollapseSlashPairs(text, QChar(u'/'));
    CollapseSlashPairs(text, QChar(u'<'));
    CollapseSlashPairs(text, QChar(u'>'));
    return text;
}

} // namespace brevanto
