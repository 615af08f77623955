/*
 * Sets up an in-process forum emulator with a fixed member login and a frozen clock, then provides
 * helpers that send raw HTTP requests to it and read the replies. SetUp must run before GetBody or
 * PostBody, because it stores the port they use. W turns text into windows-1251 bytes, and Enc
 * form-encodes those bytes. MemberForm and MemberQuery use Enc to send the same credentials that
 * SetUp registered. Values pulls tagged fields out of reply bodies.
 */
#include "ForumFixture.h"

#include <QStringEncoder>

namespace brevanto::emulator::test {

// The clock installed in SetUp always returns this value, so every timestamp the forum creates can
// be predicted in tests.
const QDateTime ForumFixture::Now(QDate(2026, 12, 13), QTime(10, 0, 0));

void ForumFixture::SetUp()
{
    // These credentials must match the literals that MemberForm and MemberQuery encode; if one
    // side changes, member requests are refused.
    forum.SetCredentials(QStringLiteral("Вася"), QStringLiteral("пароль 1"));
    forum.SetClock([] { return Now; });
    port = emulator.Start();
}

QByteArray ForumFixture::W(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QByteArray ForumFixture::Enc(const QString& text)
{
    QByteArray result;
    for (const char c : W(text)) {
        const auto byte = static_cast<unsigned char>(c);
        // Spaces become '+', ASCII letters and digits pass through, and so does any byte of 192 or
        // more; every other byte becomes '%' plus two uppercase hex digits, padded, so byte 0x0A
        // gives "%0A".
        if (c == ' ')
            result += '+';
        else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || byte >= 192)
            result += c;
        else
            result += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
    }
    return result;
}

QByteArrayList ForumFixture::Values(const QByteArray& text, const QByteArray& name)
{
    QByteArrayList values;
    const QByteArray open = '<' + name + '>';
    const QByteArray close = "</" + name + '>';
    // The search resumes after each closing tag and does not handle nesting; for name "A",
    // "<A>1</A><A>2</A>" yields {"1", "2"}. An opening tag with no closing tag stops the scan.
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at)) {
        const qsizetype start = at + open.size();
        const qsizetype end = text.indexOf(close, start);
        if (end < 0)
            break;
        values << text.mid(start, end - start);
        at = end + close.size();
    }
    return values;
}

QByteArray ForumFixture::GetBody(const QByteArray& target) const { return Get(port, target).body; }

QByteArray ForumFixture::PostBody(const QByteArray& path, const QByteArray& form) const
{
    // Every posted form gets the same trailing field and a single NUL byte appended after it.
    return Post(port, path, form + "&39214567890" + QByteArray(1, '\0')).body;
}

QByteArray ForumFixture::MemberForm()
{
    return "USER=" + Enc(QStringLiteral("Вася")) + "&PASSWORD=" + Enc(QStringLiteral("пароль 1"));
}

// The query starts with '&', so it must be appended to a target that already has its first
// parameter.
QByteArray ForumFixture::MemberQuery(int lcid, int bmid, int bmcid)
{
    return "&USER=" + Enc(QStringLiteral("Вася")) + "&LCID=" + QByteArray::number(lcid) + "&PASS="
        + Enc(QStringLiteral("пароль 1")) + "&BMID=" + QByteArray::number(bmid)
        + "&BMCID=" + QByteArray::number(bmcid) + "&CV=2%2E31&39214567890";
}

} // namespace brevanto::emulator::test
