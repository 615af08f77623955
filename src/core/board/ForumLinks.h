#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>
#include <array>
#include <optional>

namespace brevanto {

// The host names the forum is reached under, in the order links are tried against them. The first
// is the default of the Host setting.
inline constexpr std::array<QStringView, 5> kForumHostAliases{
    u"forum.lunoskar.ru", u"www.forum.lunoskar.ru", u"lunoskar.ru", u"www.lunoskar.ru", u"forum.lunoskar.com",
};

enum class ForumLinkKind : unsigned char { Other, Message, Theme };

// What a link names inside the forum. Id is the run of digits right after the address's fixed
// part; nullopt when there are none or they do not fit an int.
struct ForumLink final {
    ForumLinkKind Kind = ForumLinkKind::Other;
    std::optional<int> Id;

    friend bool operator==(const ForumLink&, const ForumLink&) = default;
};

// Recognises a message link (the plain and the lite page) under any of the host aliases, else a
// theme link, comparing without regard to letter case. Anything else, a forum address further in
// (a redirect through another site) included, is Other.
[[nodiscard]] ForumLink RecognizeForumLink(QStringView link);

// The forum's addresses of a message and of a theme under the given host.
[[nodiscard]] QString ForumMessageAddress(const QString& host, int id);
[[nodiscard]] QString ForumThemeAddress(const QString& host, int id);

// The link as an address the system's browser may be given: http or https with a host, nothing
// else (no file, mail or script schemes); nullopt when it is not one.
[[nodiscard]] std::optional<QUrl> BrowserAddress(const QString& link);

} // namespace brevanto
