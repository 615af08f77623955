#include "core/net/ExtractTag.h"

#include "core/net/FindBytes.h"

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

TagBytes::TagBytes(QByteArrayView name, Side side)
{
    bytes_.append('<');
    if (side == Side::Close)
        bytes_.append('/');
    bytes_.append(name.data(), name.size());
    bytes_.append('>');
}

QByteArray ExtractTag(QByteArrayView name, QByteArray& text)
{
    const TagBytes open(name, TagBytes::Side::Open);
    const TagBytes close(name, TagBytes::Side::Close);
    return Extract(open.View(), close.View(), text);
}

QString ExtractTag(QStringView name, QString& text)
{
    const QString open = u'<' + name.toString() + u'>';
    const QString close = QStringLiteral("</") + name.toString() + u'>';
    return Extract(open, close, text);
}

} // namespace brevanto
