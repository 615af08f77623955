/*
 * Expands a statement template by scanning for '%', copying the text between placeholders and
 * replacing each placeholder with one argument, written as text or as a decimal integer. A running
 * argument index moves forward after each placeholder. An explicit index moves it, so later plain
 * placeholders continue from there. Every bad template or unfit argument throws FormatError,
 * carrying the template and a reason.
 */
#include "core/store/FormatSql.h"

namespace brevanto {

namespace {

bool IsInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void Fail(const QString& format, const QString& why)
{
    throw FormatError(QStringLiteral("Format '%1' invalid or incompatible with argument: %2").arg(format, why));
}

// Reads decimal digits at pos; -1 when there are none.
int ReadNumber(const QString& text, qsizetype& pos)
{
    int value = -1;
    while (pos < text.size() && text[pos].isDigit()) {
        value = (value < 0 ? 0 : value) * 10 + text[pos].digitValue();
        // Stops early once the value passes a million, so a long run of digits cannot overflow
        // int. pos is left on a digit, so that placeholder still ends in a FormatError, since a
        // digit is no type.
        if (value > 1000000)
            return value;
        ++pos;
    }
    return value;
}

} // namespace

QString FormatSql(const QString& format, const QVariantList& args)
{
    QString result;
    result.reserve(format.size() + 16 * args.size());
    qsizetype next = 0;
    qsizetype pos = 0;
    const qsizetype n = format.size();
    while (pos < n) {
        const qsizetype percent = format.indexOf(u'%', pos);
        if (percent < 0) {
            result += QStringView(format).mid(pos);
            break;
        }
        result += QStringView(format).mid(pos, percent - pos);
        pos = percent + 1;
        if (pos < n && format[pos] == u'%') {
            result += u'%';
            ++pos;
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        qsizetype index = -1;
        const qsizetype specStart = pos;
        const int number = ReadNumber(format, pos);
        if (pos < n && format[pos] == u':') {
            // An empty index, as in "%:s", means argument 0.
            index = number < 0 ? 0 : number;
            ++pos;
        } else {
            // No colon follows, so the digits were a width and are read again below.
            pos = specStart;
        }
        bool leftAlign = false;
        if (pos < n && format[pos] == u'-') {
            leftAlign = true;
            ++pos;
        }
        const int width = ReadNumber(format, pos);
        int precision = -1;
        if (pos < n && format[pos] == u'.') {
            ++pos;
            precision = ReadNumber(format, pos);
            if (precision < 0)
                Fail(format, QStringLiteral("precision expected"));
        }
        if (pos >= n)
            Fail(format, QStringLiteral("placeholder without type"));
        const QChar type = format[pos].toLower();
        ++pos;
        if (index >= 0)
            next = index;
        if (next >= args.size())
            Fail(format, QStringLiteral("argument %1 missing").arg(next));
        const QVariant& arg = args[next++];
        QString text;
        if (type == u's') {
            // %s takes a string or any integer type. The precision cuts the text, so "%.3s" with
            // "abcdef" gives "abc".
            if (arg.typeId() != QMetaType::QString && !IsInteger(arg))
                Fail(format, QStringLiteral("text expected"));
            text = arg.toString();
            if (precision >= 0)
                text.truncate(precision);
        } else if (type == u'd') {
            if (!IsInteger(arg))
                Fail(format, QStringLiteral("integer expected"));
            const qlonglong value = arg.toLongLong();
            // The sign is removed before zero-padding, so the precision pads only the digits:
            // "%.4d" with -7 gives "-0007".
            text = QString::number(value < 0 ? -value : value);
            if (precision > text.size())
                text = QString(precision - text.size(), u'0') + text;
            if (value < 0)
                text.prepend(u'-');
        } else {
            Fail(format, QStringLiteral("unknown type '%1'").arg(type));
        }
        // The width pads with spaces, on the left unless '-' was given: "%-5d" with 42 gives "42
        // ".
        if (width > text.size())
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        result += text;
    }
    return result;
}

} // namespace brevanto
