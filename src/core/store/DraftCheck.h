#pragma once

#include <QString>

namespace brevanto {

// The widths of the MESSAGES columns a draft fills from what the member typed or set.
inline constexpr int kAuthorColumnWidth = 50;
inline constexpr int kSubjectColumnWidth = 250;

// Why a draft cannot be stored and sent as written, in words for the member; empty when it can.
// Names every character the forum's code page cannot hold by its code point, where it first
// stands ("в тексте: U+200B, строка 3, символ 5", counted as the member sees the text, without
// the font tags) and how often, showing the character itself only when it is visible; and a
// login or subject longer than its column. The text is a blob and has no width.
[[nodiscard]] QString DraftRefusal(const QString& author, const QString& subject, const QString& text);

} // namespace brevanto
