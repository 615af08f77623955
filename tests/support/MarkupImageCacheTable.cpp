/*
 * In-memory picture cache keyed by host and path. Each call is recorded before the entries are
 * looked up or erased.
 */
#include "MarkupImageCacheTable.h"

namespace brevanto::test {

std::optional<QString> MarkupImageCacheTable::FindCachedImage(const QString& host, const QString& path)
{
    // Recorded even on a miss, so tests can check every lookup the reader made.
    lookups.emplace_back(host, path);
    const auto it = entries.find({host, path});
    if (it == entries.end())
        return std::nullopt;
    return it->second;
}

void MarkupImageCacheTable::RemoveCachedImage(const QString& host, const QString& path)
{
    removals.emplace_back(host, path);
    entries.erase({host, path});
}

} // namespace brevanto::test
