#pragma once

#include "core/net/CursorPassage.h"

#include <vector>

namespace brevanto {

// Gives the pages of a read-only file mapping back to the system once its reader has passed them,
// so that the resident part of a large mapped reply stays a window. Only whole pages are given
// back; a page read again later is simply read from the file again. Dropped pages are batched:
// at most kBatchBytes of them stay resident before they go in one call.
class MappedPages final : public CursorPassage {
public:
    static constexpr qsizetype kBatchBytes = qsizetype{1} << 20;

    MappedPages(const uchar* base, qsizetype size);
    ~MappedPages() override = default;
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;

    void Dropped(qsizetype from, qsizetype to) override;
    void Scanned(qsizetype from, qsizetype to) override;

    // Scans the mapping for pattern from the start, giving back what it has read through: the
    // position of the first occurrence or -1.
    [[nodiscard]] qsizetype Find(const char* pattern, qsizetype length);

private:
    void Flush();
    void Give(qsizetype firstPage, qsizetype endPage) const;

    const uchar* base_;
    qsizetype size_;
    qsizetype pageSize_;
    // Pages dropped for good, never given back twice.
    std::vector<bool> dropped_;
    // The run of dropped pages waiting for their call.
    qsizetype runFirst_ = 0;
    qsizetype runEnd_ = 0;
};

} // namespace brevanto
