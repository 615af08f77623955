#pragma once

#include <QtGlobal>

namespace brevanto {

// Where a reader of a reply tells which of its bytes it is done with, so that the memory behind
// them (the pages of a mapped file) can be given back while it reads on. Positions are those of
// the original text; ranges may overlap earlier ones.
class CursorPassage {
public:
    virtual ~CursorPassage() = default;

    // [from, to) is never read again.
    virtual void Dropped(qsizetype from, qsizetype to) = 0;
    // A long search has read through [from, to); later searches may read it again.
    virtual void Scanned(qsizetype from, qsizetype to) = 0;
};

} // namespace brevanto
