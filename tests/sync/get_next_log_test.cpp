#include "SyncFixture.h"

#include "core/sync/GetNextLog.h"

using namespace brevanto;
using namespace brevanto::test;

// The diary of unreadable blocks keeps every character: one the code page cannot hold is written
// as a visible escape, never as a substitute.
TEST_F(SyncTest, TheGetNextLogEscapesWhatTheCodePageCannotHold)
{
    const struct {
        const char* name;
        QString error;
        QString block;
        QString logged;
    } cases[] = {
        {"encodable text as it is", QStringLiteral("Ошибка €"), QStringLiteral("<ID>1</ID>"),
         QStringLiteral("Ошибка €\n--------\nid = 7\n<ID>1</ID>\n--------\n")},
        {"escapes", QStringLiteral("Ошибка 中"), QStringLiteral("<TEXT>😀?</TEXT>"),
         QStringLiteral("Ошибка \\u{4E2D}\n--------\nid = 7\n<TEXT>\\u{1F600}?</TEXT>\n--------\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = GetNextLog();
        AppendGetNextLog(session_.Folders().Logs, c.error, 7, c.block);
        EXPECT_EQ(GetNextLog().mid(before.size()), c.logged);
    }
}
