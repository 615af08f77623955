/*
 * Records each address given, fully encoded, and returns the preset availability.
 */
#include "RecordingBrowser.h"

namespace brevanto::test {

bool RecordingBrowser::OpenUrl(const QUrl& address)
{
    opened_.push_back(address.toString(QUrl::FullyEncoded));
    return available_;
}

} // namespace brevanto::test
