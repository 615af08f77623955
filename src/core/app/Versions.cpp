/*
 * Parses "major.minor" version texts and decides whether the client may work with a database or a
 * server. ParseVersion reads only the leading run of digits and dots. VersionBelow compares majors
 * as integers and minors as decimal fractions, after EqualizeDigits. The two problem functions
 * return a complaint for the member, or an empty text when the version is accepted.
 */
#include "core/app/Versions.h"

#include "core/app/AppInfo.h"

#include <algorithm>

namespace brevanto {
namespace {

// An empty part or one that is not an integer gives -1, the unreadable mark.
int ParsePart(QStringView part)
{
    if (part.isEmpty())
        return -1;
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : -1;
}

// Zero and negative values count as having no digits.
int DigitCount(int value)
{
    int digits = 0;
    for (; value > 0; value /= 10)
        ++digits;
    return digits;
}

} // namespace

// Only the leading run counts. "2.31 beta" reads as (2, 31); "7" has no dot and gives (-1, 7).
// "1.2.3" gives minor -1, because "2.3" is not an integer.
Version ParseVersion(const QString& text)
{
    qsizetype runLength = 0;
    while (runLength < text.size()) {
        const QChar ch = text[runLength];
        if (!((ch >= u'0' && ch <= u'9') || ch == u'.'))
            break;
        ++runLength;
    }
    const QStringView run = QStringView(text).left(runLength);
    const qsizetype stop = run.indexOf(u'.');
    if (stop < 0)
        return {-1, ParsePart(run)};
    return {ParsePart(run.left(stop)), ParsePart(run.mid(stop + 1))};
}

void EqualizeDigits(int& a, int& b)
{
    const int digits = std::max(DigitCount(a), DigitCount(b));
    for (int* value : {&a, &b}) {
        if (*value == 0)
            continue;
        while (DigitCount(*value) < digits)
            *value *= 10;
    }
}

// Minors are scaled on copies, so both versions stay unchanged.
bool VersionBelow(const Version& x, const Version& y)
{
    if (x.Major != y.Major)
        return x.Major < y.Major;
    int xMinor = x.Minor;
    int yMinor = y.Minor;
    EqualizeDigits(xMinor, yMinor);
    return xMinor < yMinor;
}

// A database newer than the client is refused first. After that, the stored version must reach
// MinimumDatabaseVersion.
QString DatabaseVersionProblem(const std::optional<Version>& stored)
{
    if (!stored)
        return QStringLiteral("Невозможно определить версию базы данных.");
    const Version client = ParseVersion(ClientVersion());
    if (!client.IsReadable())
        return QStringLiteral("Невозможно определить текущую версию клиента");
    const Version minimum = ParseVersion(MinimumDatabaseVersion());
    if (VersionBelow(client, *stored))
        return QStringLiteral("Версия базы данных не соответствует версии клиента");
    if (VersionBelow(*stored, minimum))
        return QStringLiteral("Необходимо обновить структуру базы данных!");
    return {};
}

// An unreadable server version is reported as no connection or a wrong server path. Only a client
// below the server is refused; an equal or newer client is accepted.
QString ServerVersionProblem(const QString& serverVersionText)
{
    const Version client = ParseVersion(ClientVersion());
    if (!client.IsReadable())
        return QStringLiteral("Невозможно определить версию клиента");
    const Version server = ParseVersion(serverVersionText);
    if (!server.IsReadable())
        return QStringLiteral("Нет связи с сервером или в настройках указан неправильный путь к серверу Lunoskar.");
    if (VersionBelow(client, server))
        return QStringLiteral("Версия клиента устарела - обновите пожалуйста.");
    return {};
}

} // namespace brevanto
