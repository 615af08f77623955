#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

namespace brevanto {

// The settings file's code page. Every one of the 256 codes stands for one character.
[[nodiscard]] QChar Windows1251Char(unsigned char code);
// The character's code, or nullopt when the code page has no such character.
[[nodiscard]] std::optional<unsigned char> Windows1251Code(QChar ch);

[[nodiscard]] QString DecodeWindows1251(const QByteArray& bytes);
// nullopt when the text holds a character the code page cannot hold.
[[nodiscard]] std::optional<QByteArray> EncodeWindows1251(const QString& text);

} // namespace brevanto
