// What a tag cursor tells its passage: long searches are reported slice by slice and still find
// what they would find whole, and a stretch reported as dropped never holds text still present.
#include "core/net/CursorPassage.h"
#include "core/net/ExtractTag.h"
#include "core/net/TagCursor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace brevanto {
namespace {

using Range = std::pair<qsizetype, qsizetype>;

class RecordingPassage final : public CursorPassage {
public:
    void Dropped(qsizetype from, qsizetype to) override { dropped.emplace_back(from, to); }
    void Scanned(qsizetype from, qsizetype to) override { scanned.emplace_back(from, to); }

    std::vector<Range> dropped;
    std::vector<Range> scanned;
};

constexpr qsizetype kMegabyte = qsizetype{1} << 20;

TEST(TagCursorPassage, LongSearchesFindAcrossTheirSlicesWhatAWholeSearchFinds)
{
    const struct {
        const char* name;
        qsizetype at; // where "<CMSG>" starts
    } cases[] = {
        {"at the start", 0},
        {"ending right at the first slice's end", kMegabyte - 6},
        {"straddling the first slice's end", kMegabyte - 3},
        {"right after the first slice", kMegabyte},
        {"straddling the second slice's end", 2 * kMegabyte - 1},
        {"at the very end", 3 * kMegabyte - 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text(3 * kMegabyte, 'a');
        text.replace(c.at, 14, "<CMSG>7</CMSG>");
        RecordingPassage passage;
        TagCursor cursor(text, &passage);
        QByteArray expectedText = text;
        EXPECT_EQ(cursor.Extract("CMSG"), ExtractTag("CMSG", expectedText));
        EXPECT_EQ(cursor.Text(), expectedText);
        for (const Range& range : passage.scanned)
            EXPECT_LE(range.second, c.at);
        EXPECT_EQ(passage.scanned.size(), static_cast<size_t>(c.at / kMegabyte));
    }
}

TEST(TagCursorPassage, DroppedStretchesNeverHoldTextStillPresent)
{
    // Messages with an element between them that is never taken out, so that present text stays
    // between the stretches taken out; and a search through the whole text that finds nothing.
    QByteArray text;
    std::vector<Range> kept;
    for (int i = 0; i < 3000; ++i) {
        text += "<MSG><ID>" + QByteArray::number(i) + "</ID>" + QByteArray(700 + i % 300, 'x') + "</MSG>\r\n";
        if (i % 400 == 0) {
            const QByteArray keep = "<KEEP>" + QByteArray::number(i) + "</KEEP>";
            kept.emplace_back(text.size(), text.size() + keep.size());
            text += keep;
        }
    }
    RecordingPassage passage;
    TagCursor cursor(text, &passage);
    QByteArray expected = text;
    EXPECT_EQ(cursor.Extract("CMSG"), ExtractTag("CMSG", expected));
    EXPECT_FALSE(passage.scanned.empty());
    int taken = 0;
    while (cursor.Take("MSG")) {
        ++taken;
        (void)ExtractTag("MSG", expected);
    }
    EXPECT_EQ(taken, 3000);
    EXPECT_EQ(cursor.Text(), expected);
    ASSERT_FALSE(passage.dropped.empty());
    qsizetype covered = 0;
    for (const Range& dropped : passage.dropped) {
        covered = std::max(covered, dropped.second);
        for (const Range& keep : kept)
            EXPECT_TRUE(dropped.second <= keep.first || dropped.first >= keep.second)
                << dropped.first << ".." << dropped.second << " holds " << keep.first << ".." << keep.second;
    }
    // The stretch after the last kept element is reported up to the end.
    EXPECT_EQ(covered, text.size());
}

} // namespace
} // namespace brevanto
