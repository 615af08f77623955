#include "core/board/ForumLinks.h"

#include <limits>

namespace brevanto {
namespace {

constexpr std::array<QStringView, 2> kMessagePaths{u"/cgi-bin/board/msg_view.pl?id=",
                                                   u"/cgi-bin/board/lite/msg_view.pl?id="};
constexpr std::array<QStringView, 2> kThemePaths{u"/cgi-bin/board/messages.pl?Theme=",
                                                 u"/cgi-bin/board/lite/messages.pl?Theme="};

// The leading decimal digits of text as an int; nullopt for none or for more than an int holds.
std::optional<int> LeadingNumber(QStringView text)
{
    qint64 value = 0;
    qsizetype digits = 0;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            break;
        value = value * 10 + (ch.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<int>(value);
}

QChar UpperAscii(QChar ch)
{
    return ch >= u'a' && ch <= u'z' ? QChar(ch.unicode() - (u'a' - u'A')) : ch;
}

// The patterns are ASCII: only Latin letters compare without case, so no other character of a
// link (a sign that folds to a Latin letter) can pass for one of them.
bool StartsWithLatinCase(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (UpperAscii(text[i]) != UpperAscii(prefix[i]))
            return false;
    }
    return true;
}

// The rest of the link after "http://" + host + path when it begins so, in any letter case.
std::optional<QStringView> AfterPattern(QStringView link, QStringView host, QStringView path)
{
    QStringView rest = link;
    for (const QStringView part : {QStringView(u"http://"), host, path}) {
        if (!StartsWithLatinCase(rest, part))
            return std::nullopt;
        rest = rest.sliced(part.size());
    }
    return rest;
}

std::optional<ForumLink> Match(QStringView link, const std::array<QStringView, 2>& paths, ForumLinkKind kind)
{
    for (const QStringView host : kForumHostAliases) {
        for (const QStringView path : paths) {
            if (const std::optional<QStringView> rest = AfterPattern(link, host, path))
                return ForumLink{kind, LeadingNumber(*rest)};
        }
    }
    return std::nullopt;
}

} // namespace

ForumLink RecognizeForumLink(QStringView link)
{
    if (const std::optional<ForumLink> message = Match(link, kMessagePaths, ForumLinkKind::Message))
        return *message;
    if (const std::optional<ForumLink> theme = Match(link, kThemePaths, ForumLinkKind::Theme))
        return *theme;
    return {};
}

QString ForumMessageAddress(const QString& host, int id)
{
    return QStringLiteral("http://") + host + kMessagePaths[0].toString() + QString::number(id);
}

QString ForumThemeAddress(const QString& host, int id)
{
    return QStringLiteral("http://") + host + kThemePaths[0].toString() + QString::number(id);
}

std::optional<QUrl> BrowserAddress(const QString& link)
{
    const QUrl url(link, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme.compare(u"http", Qt::CaseInsensitive) != 0 && scheme.compare(u"https", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return url;
}

} // namespace brevanto
