#include "core/net/ServerText.h"

#include "core/text/Windows1251.h"

#include <algorithm>

namespace brevanto {

namespace {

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
    return win1251::Decode(bytes);
}

QString UnescapeServerText(QString text)
{
    CollapseSlashPairs(text, QChar(u'/'));
    CollapseSlashPairs(text, QChar(u'<'));
    CollapseSlashPairs(text, QChar(u'>'));
    return text;
}

} // namespace brevanto
