#pragma once

#include <QByteArray>

#include <vector>

namespace brevanto::emulator {

struct DemoPicture final {
    QByteArray path;        // "/pics/..."
    QByteArray contentType; // "image/png" or "image/gif"
    QByteArray bytes;
};

// Small pictures drawn in code from `seed`: a few PNGs and GIFs, and one PNG above 100 KB.
[[nodiscard]] std::vector<DemoPicture> MakeDemoPictures(quint32 seed);

// A GIF of `width` x `height` pixels, each an index into `palette` (RGB triples, at most 128).
[[nodiscard]] QByteArray EncodeGif(int width, int height, const QByteArray& pixels,
                                   const QByteArray& palette);

} // namespace brevanto::emulator
