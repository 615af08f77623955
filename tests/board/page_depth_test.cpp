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

// The lines of a theme: how many, how many open, how deep the page nests them, and the last one
// in reading order.
struct ChainShape {
    int lines = 0;
    int open = 0;
    int levels = 0;
    int lastId = 0;
};

ChainShape Shape(const PageLine& root)
{
    ChainShape shape;
    std::vector<std::pair<const PageLine*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [line, level] = pending.back();
        pending.pop_back();
        ++shape.lines;
        shape.open += line->Expanded ? 1 : 0;
        shape.levels = std::max(shape.levels, level);
        shape.lastId = line->Record.Id;
        for (auto child = line->Children.rbegin(); child != line->Children.rend(); ++child)
            pending.emplace_back(&*child, level + 1);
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
        // Below the deepest shown level the replies hang flat under one line, which opens for them.
        {"open down to the unread reply", true, false, kDeepestShownLevel},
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
        EXPECT_EQ(shape.levels, kDeepestShownLevel + 1);
        EXPECT_EQ(shape.lastId, kDepth);
        EXPECT_EQ(shape.open, c.open);
        EXPECT_TRUE(deepestFound);
        // The walk up from the unread line finds every line above it interested.
        EXPECT_EQ(read, PageModel::ReadChange::Counted);
        ExecFormat(db.cdm, QStringLiteral("update messages set readed='F' where id=%d"), {unread}, true);
    }
}

TEST(PageDepth, BelowTheDeepestShownLevelAReadCountsByTheMessagesOwnAncestors)
{
    BoardDb db;
    constexpr int kChain = kDeepestShownLevel + 50;
    constexpr int kUnread = kChain - 5;
    db.AddChain(1, kChain, kUnread);
    // Shown flat beside the unread reply, yet above it in the theme.
    constexpr int kNotInteresting = kChain - 20;
    ExecFormat(db.cdm, QStringLiteral("update messages set interested='F' where id=%d"), {kNotInteresting}, true);

    PageModel model(db.store);
    model.FillTheme(1, {false, false});
    ASSERT_EQ(model.Lines().size(), 2u);
    EXPECT_EQ(Shape(model.Lines().front()).levels, kDeepestShownLevel + 1);
    EXPECT_EQ(model.MarkRead(kUnread), PageModel::ReadChange::NotCounted);
    EXPECT_EQ(db.Readed(kUnread), QStringLiteral("T"));
}
