/*
 * Reshapes a reply body into the forms that fault injection uses: a length prefix that counts
 * itself, a corrupted copy, padding to a size, or an inserted zero byte. Each function returns a
 * new body.
 */
#include "FaultShaping.h"

#include <array>

namespace brevanto::emulator {

namespace {

constexpr std::array NumberFields{"ID", "PID", "TID", "MID", "CID", "QNT", "MARK", "LEN"};

QByteArray ReplaceValues(QByteArray body, const QByteArray& name,
                         const auto& change)
{
    const QByteArray open = '<' + name + '>';
    const QByteArray close = "</" + name + '>';
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = body.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype valueStart = start + open.size();
        const qsizetype end = body.indexOf(close, valueStart);
        if (end < 0)
            break;
        const QByteArray value = change(body.mid(valueStart, end - valueStart));
        body.replace(valueStart, end - valueStart, value);
        // Searching resumes past the replaced close tag, so a new value is never rescanned. An
        // open tag with no close tag ends the loop.
        from = valueStart + value.size() + close.size();
    }
    return body;
}

} // namespace

QByteArray WithLengthElement(const QByteArray& body)
{
    constexpr qsizetype Frame = sizeof("<LEN></LEN>\r\n") - 1;
    qsizetype total = body.size() + Frame + 1;
    // The length counts its own digits, so this iterates to a fixed point: a 95-byte body starts
    // at 109, then 95 + 13 + 3 gives 111, which checks out.
    while (body.size() + Frame + QByteArray::number(total).size() != total)
        total = body.size() + Frame + QByteArray::number(total).size();
    return "<LEN>" + QByteArray::number(total) + "</LEN>\r\n" + body;
}

QByteArray Malformed(const QByteArray& body)
{
    QByteArray result = body;
    for (const char* field : NumberFields)
        result = ReplaceValues(result, field, [](const QByteArray& v) { return v + 'z'; });
    result = ReplaceValues(result, "DATE", [](const QByteArray&) {
        return QByteArray("2011-02-31 25:61:61");
    });
    // The last closing tag is removed through its '>', or to the end when no '>' follows. A body
    // with no closing tag is halved instead.
    const qsizetype lastClose = result.lastIndexOf("</");
    if (lastClose >= 0) {
        const qsizetype end = result.indexOf('>', lastClose);
        result.remove(lastClose, end < 0 ? result.size() - lastClose : end - lastClose + 1);
    } else {
        result.truncate(result.size() / 2);
    }
    return result;
}

QByteArray PaddedTo(const QByteArray& body, qint64 size)
{
    QByteArray result = body;
    static const QByteArray line = QByteArray(62, ' ') + "\r\n";
    // Whole 64-byte lines go in while they fit, and spaces fill the rest: a 100-byte body padded
    // to 300 takes three lines to reach 292, then 8 spaces.
    while (result.size() + line.size() <= size)
        result += line;
    if (result.size() < size)
        result += QByteArray(size - result.size(), ' ');
    return result;
}

QByteArray WithZeroByte(const QByteArray& body, qint64 offset)
{
    const qsizetype at = offset > 0 && offset <= body.size() ? offset : body.size() / 2;
    QByteArray result = body;
    result.insert(at, '\0');
    return result;
}

} // namespace brevanto::emulator
