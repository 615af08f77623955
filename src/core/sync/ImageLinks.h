#pragma once

#include <QList>
#include <QString>

namespace brevanto {

// A picture named in a message text by an "http://" address: host up to the first "/", path from it.
struct ImageLink final {
    QString Host;
    QString Path;
    friend bool operator==(const ImageLink&, const ImageLink&) = default;
};

// The picture addresses of a message text, in order: "http://" in any letter case, the address
// ending at a line end, blank, "<" or ">", its name ending in .jpg, .gif, .png, .jpe or .jpeg.
[[nodiscard]] QList<ImageLink> LinkedImages(const QString& text);

} // namespace brevanto
