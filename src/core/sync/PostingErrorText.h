#pragma once

#include <QString>

namespace brevanto {

// Codes 6 and 7 of a refused post: the server will never take this message; the member may delete it.
[[nodiscard]] bool RefusalOffersDeletion(int code);

// The text of the box shown for a refused post: the server's text, the subject and the raw
// markup of the message, and for the codes that allow it the question whether to delete it.
[[nodiscard]] QString PostingErrorText(int code, const QString& refusal, const QString& subj, const QString& text);

} // namespace brevanto
