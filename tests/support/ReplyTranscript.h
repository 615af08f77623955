#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace brevanto::test {

// How far the walk goes after an unreadable message block: the merge may stop there, or go
// on with the next block.
enum class AfterUnreadable { Stop, GoOn };

// The merge's reading of a messages reply (QNT, MARK, CMSG..., MSG..., USERS, BDAYS, BM...),
// done with ExtractTag on the whole text, written out one line per value read, ending with
// what is left of the reply.
[[nodiscard]] QByteArray NaiveReplyTranscript(QByteArray reply, AfterUnreadable after);
// The same reading done with ReplyReader.
[[nodiscard]] QByteArray ReaderReplyTranscript(const QByteArray& reply, AfterUnreadable after);

// One step on a text: ExtractTag of a name, or a search for a pattern.
struct CursorStep final {
    enum class Kind { Extract, Contains };
    Kind kind = Kind::Extract;
    QByteArray argument;
};

// Runs the steps on a TagCursor and with ExtractTag on a plain copy of the text; empty when
// every result and the final text agree, else a description of the first difference.
[[nodiscard]] QString CompareCursorSteps(const QByteArray& text, const std::vector<CursorStep>& steps);

} // namespace brevanto::test
