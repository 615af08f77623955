#include "core/reports/ScreenShotName.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace brevanto;

namespace {

// The name is the time of day as a fraction of the day with a full stop, also where the locale
// writes a decimal comma: a mail program reads a comma in an attachment's name as a separator.
TEST(ScreenShotName, TheFractionOfTheDayWithAFullStopInAnyLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const struct {
        QTime time;
        const char* name;
    } cases[] = {
        {QTime(12, 0), "0.5.jpg"},
        {QTime(6, 0), "0.25.jpg"},
        {QTime(0, 0), "0.jpg"},
        {QTime(18, 0, 0, 0), "0.75.jpg"},
        {QTime(13, 45, 30), "0.573263888888889.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenShotFileName(c.time), QString::fromLatin1(c.name));
    }
    QLocale::setDefault(before);
}

} // namespace
