/*
 * Checks BoardSelection and SelectionReading. BoardSelection keeps the board's current line and
 * signals CurrentChanged only when that line really changes. SelectionReading marks a newly
 * selected unread message read in both the database and the page model. It reports through
 * MessageRead whether that message counted toward the unread total. A selection holds either a
 * message, a separator (a line with no message) or no line at all, and setting the current message
 * is all it takes to drive the reading.
 */
#include "BoardFixture.h"
#include "core/board/BoardSelection.h"
#include "core/board/PageModel.h"
#include "core/board/SelectionReading.h"

#include <gtest/gtest.h>
#include <vector>

using namespace brevanto;
using namespace brevanto::test;

namespace {

// Builds a message in theme 1 whose line text names its id; the interest flag is the only field
// the steps vary.
MessageRef Ref(int id, bool interested = true)
{
    MessageRef message;
    message.Id = id;
    message.ThemeId = 1;
    message.Interested = interested;
    message.Line = QStringLiteral("line %1").arg(id);
    return message;
}

} // namespace

TEST(BoardSelection, EmitsOnlyWhenTheCurrentMessageOrLineChanges)
{
    // A separator is SetCurrent with no message and keeps a line, while SetNoLine drops the line
    // as well.
    enum class Op { Message, Separator, NoLine };
    // The steps run in order on one selection, each starting from the state the previous step
    // left. A message equal to the current one emits nothing, but the same id with its interest
    // toggled does emit, so the comparison covers more than the id.
    const struct {
        const char* name;
        Op op;
        std::optional<MessageRef> message;
        bool emits;
        bool hasLine;
    } steps[] = {
        {"no line at the start is no change", Op::NoLine, std::nullopt, false, false},
        {"a message", Op::Message, Ref(1), true, true},
        {"the same message again", Op::Message, Ref(1), false, true},
        {"the same message with its interest toggled", Op::Message, Ref(1, false), true, true},
        {"a separator", Op::Separator, std::nullopt, true, true},
        {"the separator again", Op::Separator, std::nullopt, false, true},
        {"the page lost its line", Op::NoLine, std::nullopt, true, false},
        {"still no line", Op::NoLine, std::nullopt, false, false},
        {"another message", Op::Message, Ref(2), true, true},
        {"no line after a message", Op::NoLine, std::nullopt, true, false},
    };
    BoardSelection selection;
    std::vector<std::optional<MessageRef>> heard;
    QObject::connect(&selection, &BoardSelection::CurrentChanged, &selection,
                     [&heard](const std::optional<MessageRef>& message) { heard.push_back(message); });
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const size_t before = heard.size();
        if (s.op == Op::Message)
            selection.SetCurrent(s.message);
        else if (s.op == Op::Separator)
            selection.SetCurrent(std::nullopt);
        else
            selection.SetNoLine();
        EXPECT_EQ(heard.size(), before + (s.emits ? 1 : 0));
        // A separator and no line both leave no current message, so only HasLine tells them apart.
        EXPECT_EQ(selection.Current(), s.message);
        EXPECT_EQ(selection.HasLine(), s.hasLine);
        // Only steps that emitted check what was sent.
        if (s.emits && !heard.empty()) {
            EXPECT_EQ(heard.back(), s.message);
        }
    }
}

TEST(BoardSelection, ReadingMarksEachUnreadMessageOnceAndSaysWhetherItCounted)
{
    BoardDb db;
    // 2 is unread and of no interest, so its reply 3 sits in a branch of no interest; 4 is an
    // ordinary unread reply, and 1 is already read.
    db.Add({
        {.id = 1},
        {.id = 2, .parent = 1, .theme = 1, .readed = "F", .interested = "F"},
        {.id = 3, .parent = 2, .theme = 1, .readed = "F"},
        {.id = 4, .parent = 1, .theme = 1, .readed = "F"},
    });
    PageModel model(db.store);
    model.FillTheme(1, PageOptions{});
    BoardSelection selection;
    SelectionReading reading(selection, model);
    std::vector<std::pair<int, bool>> reads;
    // The id is taken from the selection when the signal arrives, so the test relies on the
    // message already being current when MessageRead fires.
    QObject::connect(&reading, &SelectionReading::MessageRead, &reading, [&reads, &selection](bool counted) {
        reads.emplace_back(selection.Current()->Id, counted);
    });

    // readsAfter is the whole list heard so far. The read root, the separator, the reply already
    // read and the return to 3 add nothing to it.
    const struct {
        const char* name;
        int id;  // 0: the separator
        std::vector<std::pair<int, bool>> readsAfter;
    } steps[] = {
        {"a read root", 1, {}},
        {"an unread reply", 4, {{4, true}}},
        {"the separator", 0, {{4, true}}},
        {"the same reply again", 4, {{4, true}}},
        {"unread under a branch of no interest", 3, {{4, true}, {3, false}}},
        {"the branch of no interest itself", 2, {{4, true}, {3, false}, {2, false}}},
        {"back to a read one", 3, {{4, true}, {3, false}, {2, false}}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        selection.SetCurrent(s.id == 0 ? std::nullopt : model.Message(s.id));
        EXPECT_EQ(reads, s.readsAfter);
    }
    // After the walk every selected message is read in both places, and no unread message is left.
    for (int id : {2, 3, 4}) {
        EXPECT_EQ(db.Readed(id), QStringLiteral("T")) << id;
        EXPECT_TRUE(model.Record(id)->Readed) << id;
    }
    EXPECT_EQ(db.store.CountUnreadUnsent().Unread, 0);
}
