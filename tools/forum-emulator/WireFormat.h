#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace brevanto::emulator {

// Text as the forum's scripts write it: Windows-1251 bytes, "?" for what it cannot hold.
[[nodiscard]] QByteArray Windows1251(const QString& text);
[[nodiscard]] QString FromWindows1251(const QByteArray& bytes);

// "<NAME>value</NAME>".
[[nodiscard]] QByteArray Element(const QByteArray& name, const QByteArray& value);

// A text value with "/" written as "//", "<" as "/<" and ">" as "/>".
[[nodiscard]] QByteArray EscapedText(const QString& text);

// "2011-05-05 09:07:30".
[[nodiscard]] QByteArray ServerDate(const QDateTime& date);

} // namespace brevanto::emulator
