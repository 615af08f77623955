#pragma once

#include <QString>

namespace brevanto {

// The widths of the BOOKMARKS columns the member types into.
inline constexpr int kBookmarkGroupWidth = 100;
inline constexpr int kBookmarkCommentWidth = 250;

// Why a group name and a comment cannot be stored as typed, in words for the member naming the
// field; empty when they can. Names the characters the forum's code page cannot hold and a value
// longer than its column.
[[nodiscard]] QString BookmarkRefusal(const QString& group, const QString& comment);
// The same for a group name alone (a group renamed in place).
[[nodiscard]] QString GroupNameRefusal(const QString& group);

} // namespace brevanto
