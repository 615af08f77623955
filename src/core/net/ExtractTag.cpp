#include "core/net/ExtractTag.h"

#include "core/net/FindBytes.h"

#include <QVarLengthArray>

namespace brevanto {

namespace {

bool IsLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

template <typename Text>
qsizetype Find(const Text& text, const Text& pattern, qsizetype from)
{
    return text.indexOf(pattern, from);
}

qsizetype Find(const QByteArray& text, QByteArrayView pattern, qsizetype from)
{
    return FindBytes(text, pattern, from);
}

template <typename Text, typename Pattern>
Text Extract(const Pattern& open, const Pattern& close, Text& text)
{
    const qsizetype start = Find(text, open, 0);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + open.size();
    const qsizetype closeAt = Find(text, close, valueStart);
    if (closeAt < 0)
        return {};
    Text value = text.mid(valueStart, closeAt - valueStart);
    qsizetype end = closeAt + close.size();
    while (end < text.size() && IsLineEnd(text.at(end)))
        ++end;
    text.remove(start, end - start);
    return value;
}

} // namespace

QByteArray ExtractTag(QByteArrayView name, QByteArray& text)
{
    // Tags are built on the stack: this runs for every field of every message.
    QVarLengthArray<char, 32> open;
    open.append('<');
    open.append(name.data(), name.size());
    open.append('>');
    QVarLengthArray<char, 32> close;
    close.append("</", 2);
    close.append(name.data(), name.size());
    close.append('>');
    return Extract(QByteArrayView(open.data(), open.size()), QByteArrayView(close.data(), close.size()), text);
}

QString ExtractTag(QStringView name, QString& text)
{
    const QString open = u'<' + name.toString() + u'>';
    const QString close = QStringLiteral("</") + name.toString() + u'>';
    return Extract(open, close, text);
}

} // namespace brevanto
