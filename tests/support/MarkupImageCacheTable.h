#pragma once

#include "core/board/MarkupPictures.h"

#include <map>
#include <utility>
#include <vector>

namespace brevanto::test {

// The picture cache index as a table in memory, for markup tests that do not need the
// database; remembers every look-up and removal the reader made.
class MarkupImageCacheTable final : public ImageCacheLookup {
public:
    using Key = std::pair<QString, QString>; // host, path

    std::map<Key, QString> entries;
    std::vector<Key> lookups;
    std::vector<Key> removals;

    std::optional<QString> FindCachedImage(const QString& host, const QString& path) override;
    void RemoveCachedImage(const QString& host, const QString& path) override;
};

} // namespace brevanto::test
