/*
 * Serves one search's pages on demand. Themes extends themes_ by asking the index to walk newest
 * first from walk_; a walk that overruns its budget gives way to the index's full answer. HitsIn
 * fills hitsByTheme_ only for themes not asked about before. Once the full answer is taken,
 * answered_ and complete_ make both methods read only what is stored. An SqliteError from the
 * index switches the rest of the search to FindMessages over the database. listed_ keeps each
 * theme in themes_ once.
 */
#include "core/store/SearchResult.h"

#include "core/store/SearchIndex.h"
#include "core/store/SqliteDb.h"

#include <algorithm>

namespace brevanto {
namespace {

// The themes a walk's check budget is given for.
constexpr qint64 kThemesPerBudget = 20;

} // namespace

SearchResult::SearchResult(std::vector<FoundMessage> found)
{
    // The answer is complete at once, so Themes and HitsIn never reach the null index_ and cdm_.
    TakeFullAnswer(found);
}

SearchResult::SearchResult(SearchIndex& index, TCDM& cdm, SearchCondition condition, SearchLimits limits)
    : index_(&index)
    , cdm_(&cdm)
    , condition_(std::move(condition))
    , limits_(limits)
{
}

QVector<int> SearchResult::Themes(qsizetype count)
{
    if (themes_.size() < count && !complete_) {
        try {
            const qsizetype wanted = count - themes_.size();
            // Wanting 25 themes with WalkRows 2000 gives (25 + 19) / 20 = 2 parts, so a budget of
            // 4000; any want up to 20 gets 2000.
            const qint64 budget =
                limits_.WalkRows * std::max<qint64>(1, (wanted + kThemesPerBudget - 1) / kThemesPerBudget);
            const std::optional<QVector<int>> walked = index_->NewestThemes(condition_, listed_, wanted, walk_, budget);
            if (walked) {
                Append(*walked);
                // Fewer themes than wanted means the walk reached the oldest message.
                complete_ = walked->size() < wanted;
            } else {
                TakeFullAnswer(index_->Hits(condition_));
            }
        } catch (const SqliteError& error) {
            FromDatabase(error);
        }
    }
    // The clamp gives an empty list for a negative count and every theme for a count past the end.
    return themes_.first(std::clamp<qsizetype>(count, 0, themes_.size()));
}

QSet<int> SearchResult::HitsIn(const QVector<int>& themeIds)
{
    QVector<int> missing;
    for (int theme : themeIds) {
        if (!hitsByTheme_.contains(theme))
            missing.append(theme);
    }
    // After the full answer, every theme with a hit is in hitsByTheme_, so a missing theme has
    // none.
    if (!missing.isEmpty() && !answered_) {
        try {
            // Empty entries first, so a theme without hits counts as computed and is not asked for
            // again.
            for (int theme : missing)
                hitsByTheme_.insert(theme, {});
            for (const FoundMessage& hit : index_->HitsOfThemes(condition_, missing))
                hitsByTheme_[hit.ThemeId].append(hit.Id);
        } catch (const SqliteError& error) {
            FromDatabase(error);
        }
    }
    QSet<int> hits;
    for (int theme : themeIds) {
        for (int id : hitsByTheme_.value(theme))
            hits.insert(id);
    }
    return hits;
}

void SearchResult::Append(const QVector<int>& themes)
{
    for (int theme : themes) {
        if (!listed_.contains(theme)) {
            listed_.insert(theme);
            themes_.append(theme);
        }
    }
}

void SearchResult::TakeFullAnswer(const std::vector<FoundMessage>& found)
{
    // Themes given already keep their places: up to them the walk and the answer agree but for
    // the order of hits of one date.
    QVector<int> themes;
    QHash<int, QVector<int>> hits;
    for (const FoundMessage& hit : found) {
        // Hits arrive newest first, so first appearance orders themes by their newest hit.
        if (!hits.contains(hit.ThemeId))
            themes.append(hit.ThemeId);
        hits[hit.ThemeId].append(hit.Id);
    }
    Append(themes);
    // Replaces the partial hits entirely with the full answer's.
    hitsByTheme_ = std::move(hits);
    complete_ = true;
    answered_ = true;
}

void SearchResult::FromDatabase(const SqliteError& error)
{
    qCWarning(lcSearch, "The search index is not used for the rest of this search: %s",
              qUtf8Printable(error.Message()));
    hitsByTheme_.clear();
    TakeFullAnswer(FindMessages(*cdm_, condition_));
}

} // namespace brevanto
