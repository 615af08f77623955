/*
 * Draws the demo pictures in code and encodes them: PNGs through Qt's image writer and GIFs
 * through a hand-built encoder. MakeDemoPictures seeds one generator and passes it to Car,
 * StripesGif and Noise in a fixed order, so each picture starts where the previous one's draws
 * ended. EncodeGif writes the GIF container itself: a header, a 128-entry global palette, one
 * image descriptor, and then uncompressed LZW codes in sub-blocks.
 */
#include "DemoPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace brevanto::emulator {

namespace {

void PutLe16(QByteArray& out, int value)
{
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A car of sorts: body, cabin, wheels, on a sky-and-road background.
QImage Car(int width, int height, QRandomGenerator& rng)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Sky fills the top two thirds and the road gets the rest by subtraction, so rounding leaves
    // no gap: height 100 gives 66 rows of sky and 34 of road.
    painter.fillRect(0, 0, width, height * 2 / 3, QColor(150 + rng.bounded(80), 190 + rng.bounded(60), 255));
    painter.fillRect(0, height * 2 / 3, width, height - height * 2 / 3, QColor(90, 90, 95));
    const QColor body = QColor::fromHsv(rng.bounded(360), 200, 220);
    painter.setBrush(body);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(width * 0.12, height * 0.45, width * 0.76, height * 0.22), 6, 6);
    painter.drawRoundedRect(QRectF(width * 0.3, height * 0.3, width * 0.38, height * 0.18), 8, 8);
    painter.setBrush(QColor(40, 40, 40));
    const double r = height * 0.1;
    painter.drawEllipse(QPointF(width * 0.28, height * 0.68), r, r);
    painter.drawEllipse(QPointF(width * 0.72, height * 0.68), r, r);
    return image;
}

// Noise does not compress: a picture above the client's default size limit.
QImage Noise(int width, int height, QRandomGenerator& rng)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (rng.generate() & 0xffffffu);
    }
    return image;
}

// Stripes of a road sign in a four-colour palette.
QByteArray StripesGif(int width, int height, QRandomGenerator& rng)
{
    QByteArray palette;
    for (int i = 0; i < 4; ++i) {
        const QColor c = QColor::fromHsv(rng.bounded(360), 180 + rng.bounded(70), 200 + rng.bounded(55));
        palette += static_cast<char>(c.red());
        palette += static_cast<char>(c.green());
        palette += static_cast<char>(c.blue());
    }
    // The stripe width is 2 to 7 pixels, and the index cycles through the four colours diagonally:
    // with band 3, x + y of 0-2 gives colour 0 and 3-5 gives colour 1.
    const int band = 2 + rng.bounded(6);
    QByteArray pixels(width * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = static_cast<char>(((x + y) / band) % 4);
    }
    return EncodeGif(width, height, pixels, palette);
}

} // namespace

QByteArray EncodeGif(int width, int height, const QByteArray& pixels, const QByteArray& palette)
{
    // Codes of 8 bits with a minimum code size of 7: every code is one byte, and a clear code
    // before the table would grow past 8 bits keeps it so (no compression, but valid LZW).
    constexpr int ClearCode = 128;
    constexpr int EndCode = 129;
    constexpr int RunBetweenClears = 100;
    QByteArray out("GIF89a");
    PutLe16(out, width);
    PutLe16(out, height);
    out += static_cast<char>(0xf6); // global table of 128 entries, 8-bit colour resolution
    out += '\0';
    out += '\0';
    // The palette is cut or zero-padded to exactly 128 triples (384 bytes), the size the flags
    // byte declares. Unused entries are black.
    QByteArray table = palette.left(128 * 3);
    table.append(128 * 3 - table.size(), '\0');
    out += table;
    out += ',';
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, width);
    PutLe16(out, height);
    out += '\0';
    // A minimum code size of 7 puts the clear code at 128 and the end code at 129, and the codes
    // start at 8 bits.
    out += static_cast<char>(7);
    QByteArray codes;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        // Each run of 100 pixels adds at most 99 table entries after its clear code, so the next
        // free code stays at or below 229. That is under 256, where the code width would step to 9
        // bits.
        if (i % RunBetweenClears == 0)
            codes += static_cast<char>(ClearCode);
        // The 7-bit mask keeps a pixel from ever reading as the clear or end code.
        codes += static_cast<char>(pixels[i] & 0x7f);
    }
    codes += static_cast<char>(EndCode);
    // Sub-blocks hold at most 255 bytes, each preceded by its length. A zero-length block then
    // ends the image, and ';' ends the file.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
    out += ';';
    return out;
}

std::vector<DemoPicture> MakeDemoPictures(quint32 seed)
{
    // Every picture draws from this one generator, so adding, removing or reordering a picture
    // changes all the pictures drawn after it.
    QRandomGenerator rng(seed ^ 0x5eedu);
    std::vector<DemoPicture> pictures;
    for (int i = 1; i <= 4; ++i) {
        const int width = 160 + rng.bounded(160);
        pictures.push_back({"/pics/car" + QByteArray::number(i) + ".png", "image/png",
                            Png(Car(width, width * 2 / 3, rng))});
    }
    for (int i = 1; i <= 3; ++i) {
        pictures.push_back({"/pics/sign" + QByteArray::number(i) + ".gif", "image/gif",
                            StripesGif(48 + rng.bounded(64), 48 + rng.bounded(32), rng)});
    }
    pictures.push_back({"/pics/big_photo.png", "image/png", Png(Noise(220, 200, rng))});
    return pictures;
}

} // namespace brevanto::emulator
