/*
 * Table tests for reading "major.minor" text and for judging a stored database version and a
 * server version against this client. Minor numbers are compared only after their digit counts are
 * made equal.
 */
#include "core/app/Versions.h"

#include <gtest/gtest.h>

using namespace brevanto;

TEST(ParseVersion, Table)
{
    // In these results, -1 marks a part that could not be read, and a bare number lands in the
    // minor. Text after the minor, such as " beta" or a line break, is ignored. A leading space
    // spoils the major and a second dot spoils the minor. A major too large for an int reads as
    // -1.
    const struct {
        QString text;
        Version expected;
    } cases[] = {
        {QStringLiteral("2.31"), {2, 31}},
        {QStringLiteral("2.3"), {2, 3}},
        {QStringLiteral("2.31 beta"), {2, 31}},
        {QStringLiteral("2"), {-1, 2}},
        {QStringLiteral("2.3.1"), {2, -1}},
        {QString(), {-1, -1}},
        {QStringLiteral(" 2.31"), {-1, -1}},
        {QStringLiteral("2."), {2, -1}},
        {QStringLiteral(".5"), {-1, 5}},
        {QStringLiteral("2.310"), {2, 310}},
        {QStringLiteral("99999999999.1"), {-1, 1}},
        {QStringLiteral("2.31\r\n"), {2, 31}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseVersion(c.text), c.expected) << c.text.toStdString();
}

TEST(EqualizeDigits, Table)
{
    const struct {
        // The shorter number is multiplied by ten until both have the same count of digits, and
        // zero is left as it is: 3 against 31 becomes 30 against 31, and 310 against 31 becomes
        // 310 against 310.
        int a, b, expectedA, expectedB;
    } cases[] = {
        {3, 31, 30, 31},
        {31, 3, 31, 30},
        {0, 31, 0, 31},
        {310, 31, 310, 310},
        {4, 31, 40, 31},
        {0, 0, 0, 0},
        {7, 7, 7, 7},
    };
    for (const auto& c : cases) {
        int a = c.a;
        int b = c.b;
        EqualizeDigits(a, b);
        EXPECT_EQ(a, c.expectedA) << c.a << " " << c.b;
        EXPECT_EQ(b, c.expectedB) << c.a << " " << c.b;
    }
}

TEST(DatabaseVersionProblem, VersionTable)
{
    const QString update = QStringLiteral("Необходимо обновить структуру базы данных!");
    const QString mismatch = QStringLiteral("Версия базы данных не соответствует версии клиента");
    // Accepted: 2.3, 2.30 and 2.31, with 2.3 passing because it equalizes to 30. 2.4 and 2.5
    // equalize to 40 and 50 and count as mismatches, as do 2.32 and any major of 3. Lower minors,
    // a lower major and 0.0 ask for an update.
    const struct {
        Version stored;
        QString expected;
    } cases[] = {
        {{2, 3}, {}},   {{2, 30}, {}},     {{2, 31}, {}},     {{2, 0}, update},  {{2, 1}, update},
        {{2, 2}, update}, {{2, 29}, update}, {{1, 99}, update}, {{0, 0}, update},  {{2, 32}, mismatch},
        {{2, 4}, mismatch}, {{2, 5}, mismatch}, {{3, 0}, mismatch}, {{3, 31}, mismatch},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseVersionProblem(c.stored), c.expected) << c.stored.Major << "." << c.stored.Minor;
}

TEST(DatabaseVersionProblem, NoSettingsRow)
{
    EXPECT_EQ(DatabaseVersionProblem(std::nullopt), QStringLiteral("Невозможно определить версию базы данных."));
}

TEST(ServerVersionProblem, VersionTable)
{
    const QString outdated = QStringLiteral("Версия клиента устарела - обновите пожалуйста.");
    const QString noServer =
        QStringLiteral("Нет связи с сервером или в настройках указан неправильный путь к серверу Lunoskar.");
    const struct {
        QString server;
        QString expected;
    } cases[] = {
        {QStringLiteral("2.31"), {}},      {QStringLiteral("2.3"), {}},
        {QStringLiteral("2.4"), outdated}, {QStringLiteral("3.0"), outdated},
        {QStringLiteral("2.310"), {}},     {QStringLiteral("2.32"), outdated},
        {QString(), noServer},             {QStringLiteral("<html>404</html>"), noServer},
        {QStringLiteral("2"), noServer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerVersionProblem(c.server), c.expected) << c.server.toStdString();
}
