/*
 * Bounds the resident part of a file mapping while a reply is read through it. Dropped marks whole
 * pages behind a reader's cursor and gathers contiguous ones into a run. The run is flushed with
 * one madvise call when it breaks or reaches kBatchBytes. Scanned and Find give pages back
 * directly, without marking them in dropped_.
 */
#include "core/net/MappedPages.h"

#include "core/net/FindBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace brevanto {

namespace {

// How much a search reads between two give-backs.
constexpr qsizetype kScanSlice = qsizetype{1} << 20;

} // namespace

// dropped_ holds one flag per page, counting a partial last page: 10000 bytes with 4096-byte pages
// give 3.
MappedPages::MappedPages(const uchar* base, qsizetype size)
    : base_(base)
    , size_(size)
    , pageSize_(sysconf(_SC_PAGESIZE))
    , dropped_(static_cast<size_t>((size + pageSize_ - 1) / pageSize_), false)
{
}

void MappedPages::Dropped(qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, size_);
    // The last page past the end of the file holds nothing else.
    const qsizetype first = (from + pageSize_ - 1) / pageSize_;
    // from rounds up and to rounds down, so a partly covered page stays resident. With 4096-byte
    // pages, Dropped(100, 9000) on a larger file drops only page 1.
    const qsizetype end = to == size_ ? (to + pageSize_ - 1) / pageSize_ : to / pageSize_;
    for (qsizetype page = first; page < end; ++page) {
        if (dropped_[static_cast<size_t>(page)])
            continue;
        dropped_[static_cast<size_t>(page)] = true;
        // A page that does not extend the current run flushes that run, and then starts a new one.
        if (runEnd_ != page)
            Flush();
        if (runFirst_ == runEnd_)
            runFirst_ = page;
        runEnd_ = page + 1;
        // With 4096-byte pages, a run is flushed at 256 pages.
        if ((runEnd_ - runFirst_) * pageSize_ >= kBatchBytes)
            Flush();
    }
}

void MappedPages::Scanned(qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, size_);
    Give((from + pageSize_ - 1) / pageSize_, to / pageSize_);
}

qsizetype MappedPages::Find(const char* pattern, qsizetype length)
{
    const char* text = reinterpret_cast<const char*>(base_);
    for (qsizetype pos = 0; size_ - pos >= length;) {
        // Each slice reaches length-1 bytes past its end, so a match straddling two slices is
        // found in the first one.
        const qsizetype stop = std::min(size_, pos + kScanSlice + length - 1);
        const qsizetype index = FindBytes(QByteArrayView(text + pos, stop - pos), QByteArrayView(pattern, length));
        if (index >= 0)
            return pos + index;
        if (stop == size_)
            break;
        // Only pages wholly inside the finished slice go back, since the overlap is searched
        // again.
        Scanned(pos, pos + kScanSlice);
        pos += kScanSlice;
    }
    return -1;
}

void MappedPages::Flush()
{
    Give(runFirst_, runEnd_);
    // Both ends at 0 mark the run as empty for Dropped's check.
    runFirst_ = runEnd_ = 0;
}

void MappedPages::Give(qsizetype firstPage, qsizetype endPage) const
{
    if (firstPage >= endPage)
        return;
    // Advice only: a page given back is read from the file again when it is touched.
    (void)madvise(const_cast<uchar*>(base_ + firstPage * pageSize_), static_cast<size_t>((endPage - firstPage) * pageSize_),
                  MADV_DONTNEED);
}

} // namespace brevanto
