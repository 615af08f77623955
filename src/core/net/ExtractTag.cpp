#include "net/ExtractTag.h"

namespace brevanto {

namespace {

template <typename Text, typename Char>
Text Extract(const Text& open, const Text& close, Text& text, Char cr, Char lf)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + open.size();
    const qsizetype closeAt = text.indexOf(close, valueStart);
    if (closeAt < 0)
        return {};
    Text value = text.mid(valueStart, closeAt - valueStart);
    qsizetype end = closeAt + close.size();
    while (end < text.size() && (text.at(end) == cr || text.at(end) == lf))
        ++end;
    text.remove(start, end - start);
    return value;
}

} // namespace

QByteArray ExtractTag(QByteArrayView name, QByteArray& text)
{
    const QByteArray open = '<' + name.toByteArray() + '>';
    const QByteArray close = "</" + name.toByteArray() + '>';
    return Extract<QByteArray, char>(open, close, text, '\r', '\n');
}

QString ExtractTag(QStringView name, QString& text)
{
    const QString open = u'<' + name.toString() + u'>';
    const QString close = QStringLiteral("</") + name.toString() + u'>';
    return Extract<QString, QChar>(open, close, text, QChar(u'\r'), QChar(u'\n'));
}

} // namespace brevanto
