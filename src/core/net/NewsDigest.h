#pragma once

#include <QByteArray>
#include <QString>

namespace brevanto {

// Turns the forum's RSS feed into the plain text of the news window: for every item, in feed
// order, its title, description and date and a separator line, each followed by LF CR. Only
// "&lt;BR&gt;" is turned into a line break; every other entity stays as written.
[[nodiscard]] QString NewsDigest(QByteArray feed);

} // namespace brevanto
