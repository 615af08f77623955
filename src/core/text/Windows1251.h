#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace brevanto {

// The one code page of the store, the forum server, the settings file and the logs: Windows-1251,
// one byte per character. Every one of the 256 codes stands for one character, so decoding never
// fails; a character without a code is never replaced by another one here.

// The character of a code.
[[nodiscard]] QChar Windows1251Char(unsigned char code);
// The character's code, or nullopt when the code page has no such character.
[[nodiscard]] std::optional<unsigned char> Windows1251Code(QChar ch);

namespace win1251 {

[[nodiscard]] QString Decode(QByteArrayView bytes);
// nullopt when the text holds a character the code page cannot hold (see Unencodable).
[[nodiscard]] std::optional<QByteArray> Encode(QStringView text);
// The characters of text the code page cannot hold, each once, in the order met; empty when
// Encode succeeds. A pair of surrogates counts as the one character it stands for.
[[nodiscard]] QString Unencodable(QStringView text);
// The same characters as code points; an unpaired surrogate stands for itself.
[[nodiscard]] QList<char32_t> UnencodableCodePoints(QStringView text);
// For diaries only: a character the code page cannot hold goes as the visible escape "\u{XXXX}"
// of its code point (upper-case hex, at least four digits); everything else as Encode gives it.
[[nodiscard]] QByteArray EncodeForLog(QStringView text);

} // namespace win1251
} // namespace brevanto
