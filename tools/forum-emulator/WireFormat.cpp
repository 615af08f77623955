#include "WireFormat.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace brevanto::emulator {

QByteArray Windows1251(const QString& text)
{
    // Characters outside the code page become "?" (the encoder's default replacement).
    // Opening the converter costs more than a short conversion: one per thread.
    thread_local QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QString FromWindows1251(const QByteArray& bytes)
{
    thread_local QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray Element(const QByteArray& name, const QByteArray& value)
{
    return '<' + name + '>' + value + "</" + name + '>';
}

QByteArray EscapedText(const QString& text)
{
    const QByteArray bytes = Windows1251(text);
    QByteArray result;
    result.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        if (c == '/' || c == '<' || c == '>')
            result += '/';
        result += c;
    }
    return result;
}

QByteArray ServerDate(const QDateTime& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

} // namespace brevanto::emulator
