#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <map>
#include <optional>
#include <vector>

namespace brevanto {

class CursorPassage;

// ExtractTag over a whole reply without moving the rest of it on every call.
//
// The current text is the original bytes less the elements taken out so far; it is kept as
// the list of original ranges still present. Taking an element out joins the text before it
// to the text after it, which can form a tag across the join: searches look across joins, and
// what is known about where a tag cannot start is cut back to just before each join. Walking
// a reply element by element, in the order the merge reads it, therefore costs time linear in
// its length, and every call gives exactly what ExtractTag would give on the current text.
// With a passage given, it is told of every stretch taken out and of long searches as they go,
// so that a mapped text need not stay resident behind the cursor.
class TagCursor final {
public:
    explicit TagCursor(QByteArray text, CursorPassage* passage = nullptr);

    // The value of ExtractTag(name, current text), with the same change to the text.
    [[nodiscard]] QByteArray Extract(QByteArrayView name);
    // As Extract, but tells a taken-out empty element from none: nullopt leaves the text as it was.
    [[nodiscard]] std::optional<QByteArray> Take(QByteArrayView name);
    // Whether the current text contains pattern (a non-empty byte string).
    [[nodiscard]] bool Contains(QByteArrayView pattern);
    // A copy of the current text.
    [[nodiscard]] QByteArray Text() const;

private:
    using Ranges = std::map<qsizetype, qsizetype>; // begin -> end, original positions

    // Where no occurrence of a pattern starts at a present position before freeBefore.
    struct Hint final {
        QByteArray pattern;
        qsizetype freeBefore = 0;
    };

    [[nodiscard]] qsizetype FindFirst(QByteArrayView pattern);
    [[nodiscard]] qsizetype Find(QByteArrayView pattern, qsizetype from) const;
    [[nodiscard]] bool MatchesAcross(Ranges::const_iterator range, qsizetype pos, QByteArrayView pattern) const;
    [[nodiscard]] Ranges::const_iterator RangeAt(qsizetype pos) const;
    [[nodiscard]] qsizetype Advance(qsizetype pos, qsizetype count) const;
    [[nodiscard]] qsizetype SkipLineEnds(qsizetype pos) const;
    [[nodiscard]] qsizetype Back(qsizetype pos, qsizetype count) const;
    [[nodiscard]] QByteArray Gather(qsizetype from, qsizetype to) const;
    void Remove(qsizetype from, qsizetype to);
    void TellDropped(qsizetype from, qsizetype to) const;

    QByteArray text_;
    CursorPassage* passage_;
    Ranges present_;
    std::vector<Hint> hints_;
    // The range found last: the next look-up is almost always there or right after it, which
    // keeps a long walk from paying a tree search per step. Never an erased range.
    mutable Ranges::const_iterator finger_;
};

} // namespace brevanto
