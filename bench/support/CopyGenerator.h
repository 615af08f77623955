#pragma once

#include <QString>

namespace brevanto {
class TCDM;
}

namespace brevanto::bench {

// The shape of a generated local copy of the forum.
struct CopyShape {
    int messages = 1000000;   // server messages, numbered 1..messages in date order
    int unread = 100000;      // the newest ones are unread
    int unsent = 30;          // local answers and themes not yet posted
    unsigned seed = 20240301;
};

// Fills an open, empty database with messages in realistic themes (~33 messages each, ~1 KB of
// Russian-like text per message, answers in trees), 2% of the themes and 0.2% of the answers
// marked not interesting, the newest messages unread and a few unsent ones. One prepared insert, one transaction; LAST_MESSAGE_DATE is
// brought up to date at the end.
void FillCopy(TCDM& cdm, const CopyShape& shape);

// Path of a database file with that shape, generated on first use and cached under the build
// folder. Open a copy of it (CopyOfCachedCopy), never the cached file itself.
QString CachedCopy(const CopyShape& shape);

// A fresh copy of the cached file at target (overwritten).
void CopyOfCachedCopy(const CopyShape& shape, const QString& target);

// A fresh copy of the cached file in targetFolder ("auto.gdb") with its search index built, as a
// member's copy is once the first start's build has ended; the indexed pair is made once.
void CopyOfCachedIndexedCopy(const CopyShape& shape, const QString& targetFolder);

// About 1 KB of Russian-like text from the generator's word list.
QString RussianText(unsigned seed, int bytes);

} // namespace brevanto::bench
