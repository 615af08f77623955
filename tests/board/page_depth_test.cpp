#include "BoardFixture.h"
#include "core/board/PageModel.h"

#include <QThread>
#include <gtest/gtest.h>
#include <functional>

using namespace brevanto;
using namespace brevanto::test;

namespace {

constexpr int kDepth = 40000;

// Runs the work on a thread whose stack is far smaller than the depth of the replies would need
// for a walk that recurses once per level.
void OnSmallStack(const std::function<void()>& work)
{
    QThread* thread = QThread::create(work);
    thread->setStackSize(1024 * 1024);
    thread->start();
    ASSERT_TRUE(thread->wait());
    delete thread;
}

// The open lines along the one chain of a theme, from its root, and the chain's length.
struct ChainShape {
    int lines = 0;
    int open = 0;
    int deepestId = 0;
};

ChainShape Shape(const PageLine& root)
{
    ChainShape shape;
    for (const PageLine* line = &root; line; line = line->Children.empty() ? nullptr : &line->Children.front()) {
        ++shape.lines;
        shape.open += line->Expanded ? 1 : 0;
        shape.deepestId = line->Record.Id;
    }
    return shape;
}

} // namespace

TEST(PageDepth, RepliesNestedTensOfThousandsDeepAreLaidOutIndexedReadAndFreed)
{
    BoardDb db;
    const int unread = kDepth / 2;
    db.AddChain(1, kDepth, unread);

    const struct {
        const char* name;
        bool collapseReaded;
        bool collapseThemesOnly;
        int open; // lines shown open
    } cases[] = {
        {"every interested line open", false, false, kDepth},
        {"open down to the unread reply", true, false, unread - 1},
        {"a theme with something unread opens whole", true, true, kDepth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainShape shape;
        bool deepestFound = false;
        PageModel::ReadChange read = PageModel::ReadChange::AlreadyRead;
        OnSmallStack([&] {
            PageModel model(db.store);
            model.FillTheme(1, {c.collapseReaded, c.collapseThemesOnly});
            if (model.Lines().size() != 2)
                return;
            shape = Shape(model.Lines().front());
            deepestFound = model.Record(kDepth) != nullptr;
            read = model.MarkRead(unread);
        });
        EXPECT_EQ(shape.lines, kDepth);
        EXPECT_EQ(shape.deepestId, kDepth);
        EXPECT_EQ(shape.open, c.open);
        EXPECT_TRUE(deepestFound);
        // The walk up from the unread line finds every line above it interested.
        EXPECT_EQ(read, PageModel::ReadChange::Counted);
        ExecFormat(db.cdm, QStringLiteral("update messages set readed='F' where id=%d"), {unread}, true);
    }
}
