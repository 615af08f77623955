/*
 * Tracks a reply as a map of original-position ranges that are still present, so taking an element
 * out edits the map and never moves bytes. Take finds the open tag from that pattern's hint and
 * steps over the tag's length in present bytes. It then finds the close tag and gathers the value
 * between them. Next it removes the element with the line ends after it, reports the gap to the
 * passage, and cuts every hint back to just before the join. All helpers take original offsets;
 * RangeAt, which they share, moves finger_ so a walk in order stays near one range.
 */
#include "core/net/TagCursor.h"

#include "core/net/CursorPassage.h"
#include "core/net/ExtractTag.h"
#include "core/net/FindBytes.h"

#include <algorithm>
#include <iterator>

namespace brevanto {

namespace {

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// How much of a long search runs between two reports to the passage.
constexpr qsizetype kScanSlice = qsizetype{1} << 20;
// How far around a stretch taken out the absent text is reported: enough for the pages it shares
// with its neighbours taken out before.
constexpr qsizetype kDroppedReach = qsizetype{64} << 10;

} // namespace

TagCursor::TagCursor(QByteArray text, CursorPassage* passage)
    : text_(std::move(text))
    , passage_(passage)
{
    // An empty text leaves no ranges, so every search finds nothing and finger_ starts at end.
    if (!text_.isEmpty())
        present_.emplace(0, text_.size());
    // A reply is read with about a dozen patterns.
    hints_.reserve(16);
    finger_ = present_.begin();
}

QByteArray TagCursor::Extract(QByteArrayView name)
{
    return Take(name).value_or(QByteArray());
}

std::optional<QByteArray> TagCursor::Take(QByteArrayView name)
{
    const TagBytes openTag(name, TagBytes::Side::Open);
    const QByteArrayView open = openTag.View();
    const qsizetype start = FindFirst(open);
    if (start < 0)
        return std::nullopt;
    const TagBytes closeTag(name, TagBytes::Side::Close);
    const QByteArrayView close = closeTag.View();
    // The value starts open.size() present bytes after start, which is in a later range when a
    // join fell inside the opening tag.
    const qsizetype valueStart = Advance(start, open.size());
    const qsizetype closeAt = Find(close, valueStart);
    if (closeAt < 0)
        return std::nullopt;
    QByteArray value = Gather(valueStart, closeAt);
    // The removed stretch also takes every CR and LF after the closing tag, across joins; at the
    // end of the text it reaches text_.size().
    const qsizetype end = SkipLineEnds(Advance(closeAt, close.size()));
    Remove(start, end);
    TellDropped(start, end);
    // Only the few bytes before the join can now start a tag that did not exist before.
    for (Hint& hint : hints_)
        hint.freeBefore = std::min(hint.freeBefore, Back(start, hint.pattern.size() - 1));
    return value;
}

bool TagCursor::Contains(QByteArrayView pattern)
{
    return FindFirst(pattern) >= 0;
}

QByteArray TagCursor::Text() const
{
    return Gather(0, text_.size());
}

qsizetype TagCursor::FindFirst(QByteArrayView pattern)
{
    auto hint = std::find_if(hints_.begin(), hints_.end(), [&](const Hint& h) { return h.pattern == pattern; });
    if (hint == hints_.end())
        hint = hints_.insert(hints_.end(), Hint{pattern.toByteArray(), 0});
    const qsizetype found = Find(pattern, hint->freeBefore);
    // Nothing occurs before freeBefore and nothing between it and found, so found becomes the new
    // bound; no occurrence at all moves it past every position.
    hint->freeBefore = found < 0 ? text_.size() : found;
    return found;
}

qsizetype TagCursor::Find(QByteArrayView pattern, qsizetype from) const
{
    const qsizetype length = pattern.size();
    for (auto range = RangeAt(from); range != present_.end(); ++range) {
        const qsizetype pos = std::max(from, range->first);
        const qsizetype end = range->second;
        // A long stretch is searched a slice at a time, each slice reported once read through.
        for (qsizetype slice = pos; end - slice >= length;) {
            // Slices overlap by length - 1 bytes so an occurrence across a slice boundary is still
            // found whole: with length 5, a slice at 0 stops at 1 MiB + 4 and the next starts at 1
            // MiB. Without a passage the whole stretch is one search.
            const qsizetype stop = passage_ ? std::min(end, slice + kScanSlice + length - 1) : end;
            const qsizetype index = FindBytes(QByteArrayView(text_.constData() + slice, stop - slice), pattern);
            if (index >= 0)
                return slice + index;
            if (stop == end)
                break;
            passage_->Scanned(slice, slice + kScanSlice);
            slice += kScanSlice;
        }
        if (std::next(range) == present_.end())
            break;
        // An occurrence that runs over the end of this range into the next ones.
        for (qsizetype start = std::max(pos, end - length + 1); start < end; ++start) {
            if (MatchesAcross(range, start, pattern))
                return start;
        }
    }
    return -1;
}

bool TagCursor::MatchesAcross(Ranges::const_iterator range, qsizetype pos, QByteArrayView pattern) const
{
    for (const char expected : pattern) {
        while (pos == range->second) {
            if (++range == present_.end())
                return false;
            pos = range->first;
        }
        if (text_[pos] != expected)
            return false;
        ++pos;
    }
    return true;
}

TagCursor::Ranges::const_iterator TagCursor::RangeAt(qsizetype pos) const
{
    // Fast path: pos is in finger_, or lies between finger_ and the next range (the next range is
    // the answer), or is in the next range, which becomes finger_.
    if (finger_ != present_.end() && finger_->first <= pos) {
        if (pos < finger_->second)
            return finger_;
        const auto next = std::next(finger_);
        if (next == present_.end() || pos < next->first)
            return next;
        if (pos < next->second)
            return finger_ = next;
    }
    auto range = present_.upper_bound(pos);
    if (range != present_.begin()) {
        const auto before = std::prev(range);
        if (before->second > pos)
            range = before;
    }
    if (range != present_.end())
        finger_ = range;
    return range;
}

qsizetype TagCursor::Advance(qsizetype pos, qsizetype count) const
{
    // With ranges [0,10) and [20,30), Advance(8, 5) takes 2 bytes from the first range, then 3
    // from the second, giving 23; running out of present bytes gives text_.size().
    for (auto range = RangeAt(pos); range != present_.end(); ++range) {
        const qsizetype start = std::max(pos, range->first);
        const qsizetype available = range->second - start;
        if (count <= available)
            return start + count;
        count -= available;
    }
    return text_.size();
}

qsizetype TagCursor::SkipLineEnds(qsizetype pos) const
{
    for (auto range = RangeAt(pos); range != present_.end(); ++range) {
        qsizetype p = std::max(pos, range->first);
        while (p < range->second && IsLineEnd(text_[p]))
            ++p;
        if (p < range->second)
            return p;
    }
    return text_.size();
}

qsizetype TagCursor::Back(qsizetype pos, qsizetype count) const
{
    // With ranges [0,10) and [20,30), Back(22, 5) takes 2 bytes down to 20, then 3 from the end of
    // [0,10), giving 7; running out gives 0.
    auto range = RangeAt(pos);
    if (range != present_.end() && range->first < pos) {
        if (count <= pos - range->first)
            return pos - count;
        count -= pos - range->first;
    }
    while (range != present_.begin()) {
        --range;
        const qsizetype available = range->second - range->first;
        if (count <= available)
            return range->second - count;
        count -= available;
    }
    return 0;
}

QByteArray TagCursor::Gather(qsizetype from, qsizetype to) const
{
    const auto first = RangeAt(from);
    if (first == present_.end())
        return {};
    // One stretch: mid shares the whole text rather than copying it.
    if (first->first <= from && to <= first->second)
        return text_.mid(from, to - from);
    qsizetype length = 0;
    for (auto range = first; range != present_.end() && range->first < to; ++range)
        length += std::max<qsizetype>(0, std::min(to, range->second) - std::max(from, range->first));
    QByteArray result;
    result.reserve(length);
    for (auto range = first; range != present_.end() && range->first < to; ++range) {
        const qsizetype start = std::max(from, range->first);
        const qsizetype end = std::min(to, range->second);
        if (start < end)
            result.append(text_.constData() + start, end - start);
    }
    return result;
}

void TagCursor::TellDropped(qsizetype from, qsizetype to) const
{
    if (!passage_)
        return;
    // The absent stretch around [from, to): no range overlaps it any more.
    const auto after = present_.lower_bound(to);
    // After Remove, the range before the gap ends at or before from and the one after starts at or
    // after to, so the gap is the whole absent stretch, clipped to kDroppedReach on each side.
    const qsizetype gapEnd = after == present_.end() ? text_.size() : after->first;
    const qsizetype gapBegin = after == present_.begin() ? 0 : std::prev(after)->second;
    passage_->Dropped(std::max(gapBegin, from - kDroppedReach), std::min(gapEnd, to + kDroppedReach));
}

void TagCursor::Remove(qsizetype from, qsizetype to)
{
    // from is present, so this is the range holding it.
    const auto holding = RangeAt(from);
    // Erasing the empty span [holding, holding) removes nothing and turns the const_iterator into
    // a mutable one.
    auto range = present_.erase(holding, holding);
    // finger_ could point at a range erased below, so it is parked at end until the map is
    // settled.
    finger_ = present_.end();
    if (range->first < from) {
        const qsizetype end = range->second;
        range->second = from;
        // A removal inside one range splits it: [0,100) less [40,60) becomes [0,40) and [60,100).
        if (to < end) {
            finger_ = present_.emplace_hint(std::next(range), to, end);
            return;
        }
        ++range;
    }
    // Ranges wholly before to go; a range reaching past to loses its head and is re-inserted under
    // the key to, because a map key cannot change.
    while (range != present_.end() && range->second <= to)
        range = present_.erase(range);
    if (range != present_.end() && range->first < to) {
        const qsizetype end = range->second;
        range = present_.erase(range);
        range = present_.emplace_hint(range, to, end);
    }
    finger_ = range;
}

} // namespace brevanto
