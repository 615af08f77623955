/*
 * Finds where a search's words occur in one message field and maps those places onto the
 * characters the pane shows. SearchHitsIn first requires the field to hold every word. It then
 * collects each word's places, with LIKE-style segment matching when case matters and substring
 * search in folded text otherwise, and merges overlapping ones. ShownRanges walks the rendered
 * items with their source offsets to carry each stored range to pane positions.
 */
#include "core/board/SearchHits.h"

#include "core/board/RichDocument.h"
#include "core/store/SearchMatch.h"

#include <QStringList>

#include <algorithm>

namespace brevanto {
namespace {

// Whether the pattern's characters stand at the position, "_" taking any one.
bool LikeSegmentAt(QStringView text, qsizetype at, QStringView segment)
{
    if (at + segment.size() > text.size())
        return false;
    for (qsizetype i = 0; i < segment.size(); ++i) {
        if (segment[i] != u'_' && segment[i] != text[at + i])
            return false;
    }
    return true;
}

// The first place at or after from where the segment stands, or -1.
qsizetype FindLikeSegment(QStringView text, qsizetype from, QStringView segment)
{
    for (qsizetype at = from; at + segment.size() <= text.size(); ++at) {
        if (LikeSegmentAt(text, at, segment))
            return at;
    }
    return -1;
}

// The shortest match of the word from every place it can start at. The segments after the first
// are found leftmost; as the start moves on, their places only move on, so each is searched from
// where it was last found instead of from the start.
void AddLikePlaces(QStringView text, QStringView word, std::vector<TextRange>& places)
{
    // Leading and trailing "%" are cut off so a match starts at the first literal segment and ends
    // at the last. Splitting skips empty parts, so "a%%b" gives "a" and "b".
    qsizetype first = 0;
    qsizetype last = word.size();
    while (first < last && word[first] == u'%')
        ++first;
    while (last > first && word[last - 1] == u'%')
        --last;
    const QStringList segments = word.sliced(first, last - first).toString().split(u'%', Qt::SkipEmptyParts);
    // A word made only of "%" marks nothing.
    if (segments.isEmpty())
        return;
    // found[s] is where segment s was last found. The starting -1 lies below any end, so each
    // segment is searched on first use.
    std::vector<qsizetype> found(static_cast<size_t>(segments.size()), -1);
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (!LikeSegmentAt(text, start, segments.front()))
            continue;
        qsizetype end = start + segments.front().size();
        for (qsizetype s = 1; s < segments.size(); ++s) {
            qsizetype& at = found[static_cast<size_t>(s)];
            // A segment found at or after end is still the leftmost one there, so it is reused
            // without searching.
            if (at < end) {
                at = FindLikeSegment(text, end, segments[s]);
                // Later starts find nothing either.
                if (at < 0)
                    return;
            }
            end = at + segments[s].size();
        }
        // For "a%b" in "ab ab": start 0 gives {0,2}, and start 3 searches "b" from 4 and gives
        // {3,2}.
        places.push_back({start, end - start});
    }
}

void AddFoldedPlaces(QStringView folded, QStringView word, std::vector<TextRange>& places)
{
    if (word.isEmpty())
        return;
    const QString foldedWord = FoldCase(word);
    // Searching again from at + 1 keeps overlapping places: "aa" in "aaa" is found at 0 and at 1.
    for (qsizetype at = folded.indexOf(foldedWord); at >= 0; at = folded.indexOf(foldedWord, at + 1))
        places.push_back({at, foldedWord.size()});
}

std::vector<TextRange> Merged(std::vector<TextRange> places)
{
    // Sorting by start lets one pass merge. A place starting before the merged end extends it, and
    // one starting exactly at that end stays apart.
    std::sort(places.begin(), places.end(),
              [](const TextRange& a, const TextRange& b) { return a.Start < b.Start; });
    std::vector<TextRange> merged;
    for (const TextRange& place : places) {
        if (!merged.empty() && place.Start < merged.back().End())
            merged.back().Length = std::max(merged.back().End(), place.End()) - merged.back().Start;
        else
            merged.push_back(place);
    }
    return merged;
}

// Where one rendered item stands in the stored text and on the pane.
struct ItemPlace final {
    qsizetype Source = -1;
    qsizetype SourceLength = 0;
    qsizetype Shown = 0;
    bool Picture = false;
};

std::vector<ItemPlace> PlacesOf(const RichDocument& content, const std::vector<qsizetype>& sources)
{
    std::vector<ItemPlace> places;
    places.reserve(content.Items().size());
    qsizetype shown = 0;
    bool first = true;
    for (size_t i = 0; i < content.Items().size(); ++i) {
        const RichItem& item = content.Items()[i];
        // For a text "ab" followed by a paragraph item "c", "c" is shown at 3: two characters plus
        // one paragraph place.
        if ((item.startsParagraph && !first) || (!item.startsParagraph && item.startsLine))
            ++shown;
        first = false;
        ItemPlace place;
        place.Shown = shown;
        // Empty paragraphs and items without a source offset keep Source -1 and are skipped when
        // ranges are mapped.
        if (item.kind != RichItemKind::EmptyParagraph && i < sources.size() && sources[i] >= 0) {
            place.Source = sources[i];
            place.SourceLength = item.text.size();
            place.Picture = item.kind == RichItemKind::Picture;
        }
        // Text adds its characters; a picture adds one place, however long its name.
        if (item.kind == RichItemKind::Text)
            shown += item.text.size();
        else if (item.kind == RichItemKind::Picture)
            ++shown;
        places.push_back(place);
    }
    return places;
}

} // namespace

std::vector<TextRange> SearchHitsIn(QStringView field, const SearchCondition& condition)
{
    std::vector<TextRange> places;
    // Every word must be present before any place is collected, so a field missing one word yields
    // no ranges.
    if (condition.CaseSensitive) {
        for (const QString& word : condition.Words) {
            if (!LikeAnywhere(field, word))
                return {};
        }
        for (const QString& word : condition.Words)
            AddLikePlaces(field, word, places);
    } else {
        const QString folded = FoldCase(field);
        for (const QString& word : condition.Words) {
            if (!ContainsFolded(folded, word))
                return {};
        }
        for (const QString& word : condition.Words)
            AddFoldedPlaces(folded, word, places);
    }
    return Merged(std::move(places));
}

std::vector<TextRange> ShownRanges(const std::vector<TextRange>& stored, const RichDocument& content,
                                   const std::vector<qsizetype>& sources)
{
    const std::vector<ItemPlace> items = PlacesOf(content, sources);
    std::vector<TextRange> shown;
    size_t firstItem = 0;
    for (const TextRange& range : stored) {
        // Stored ranges arrive in order, so items ending at or before a range's start are passed
        // once and never revisited.
        while (firstItem < items.size() && items[firstItem].Source + items[firstItem].SourceLength <= range.Start)
            ++firstItem;
        qsizetype begin = -1;
        qsizetype end = -1;
        // Items with Source -1 pass this test and are skipped inside the loop.
        for (size_t i = firstItem; i < items.size() && items[i].Source < range.End(); ++i) {
            const ItemPlace& item = items[i];
            const qsizetype from = std::max(range.Start, item.Source);
            const qsizetype to = std::min(range.End(), item.Source + item.SourceLength);
            if (item.Source < 0 || from >= to)
                continue;
            // A hit on any part of a picture marks its single place. In text the offset carries
            // over: an item at source 10 shown at 4 maps stored 12..15 to 6..9.
            const qsizetype shownFrom = item.Picture ? item.Shown : item.Shown + (from - item.Source);
            const qsizetype shownTo = item.Picture ? item.Shown + 1 : item.Shown + (to - item.Source);
            if (begin < 0)
                begin = shownFrom;
            end = shownTo;
        }
        if (begin >= 0)
            shown.push_back({begin, end - begin});
    }
    return shown;
}

} // namespace brevanto
