#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace brevanto {

// Takes the first element "<name>value</name>" out of text and gives its value unchanged.
// The closing tag is the first one that starts after the opening tag. The element and the
// run of CR and LF characters right after it are removed from text. Without an opening tag,
// or without a closing tag after it, the value is empty and text stays as it was.
// Replies are single-byte, so the byte form and the text form agree position for position.
[[nodiscard]] QByteArray ExtractTag(QByteArrayView name, QByteArray& text);
[[nodiscard]] QString ExtractTag(QStringView name, QString& text);

// "<name>" or "</name>" built on the stack: tags are made for every field of every message.
class TagBytes final {
public:
    enum class Side { Open, Close };
    TagBytes(QByteArrayView name, Side side);
    [[nodiscard]] QByteArrayView View() const { return {bytes_.data(), bytes_.size()}; }

private:
    QVarLengthArray<char, 32> bytes_;
};

} // namespace brevanto
