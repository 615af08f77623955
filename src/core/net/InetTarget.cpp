/*
 * Parses a configured server into a host and port, and builds the HTTP URL for a raw byte path on
 * it. ParseInetServer validates the host by letting QUrl accept it in strict mode. InetRequestUrl
 * splits the path at its first "?" and percent-encodes path and query separately with
 * EncodedTarget. It then hands both to QUrl in tolerant mode, which keeps existing escapes.
 */
#include "core/net/InetTarget.h"

namespace brevanto {

namespace {

std::optional<quint16> ParsePort(QStringView text)
{
    // Five digits at most keeps the int far from overflow: 99999 fits and then fails the range
    // test. "0" is rejected, while "00080" reads as 80.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<quint16>(port);
}

// The bytes a URL path or query keeps as they are: the unreserved characters, the
// sub-delimiters, ":", "@", "/", "?" and the "%" of an escape.
bool KeptInTarget(unsigned char byte)
{
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
        return true;
    switch (byte) {
    case '-': case '.': case '_': case '~':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case ':': case '@': case '/': case '?': case '%':
        return true;
    default:
        return false;
    }
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Never a null string: an empty query still keeps its "?".
QString EncodedTarget(QByteArrayView bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString result = QStringLiteral("");
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // "%41" stays as an escape; a "%4" at the end or a "%zz" has its "%" encoded, giving
        // "%254" or "%25zz".
        const bool escape = byte == '%' && i + 2 < bytes.size() && IsHexDigit(bytes[i + 1]) && IsHexDigit(bytes[i + 2]);
        if (KeptInTarget(byte) && (byte != '%' || escape)) {
            result += QLatin1Char(static_cast<char>(byte));
        } else {
            result += QLatin1Char('%');
            // Any other byte becomes two upper-case hex digits: a space, 0x20, gives "%20".
            result += QLatin1Char(kHex[byte >> 4]);
            result += QLatin1Char(kHex[byte & 0x0F]);
        }
    }
    return result;
}

} // namespace

std::optional<InetServer> ParseInetServer(const QString& host)
{
    InetServer server;
    QStringView rest(host);
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        // Brackets are stripped: "[::1]:8080" gives name "::1" and rest ":8080".
        server.name = rest.mid(1, close - 1).toString();
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
    } else {
        const qsizetype colon = rest.indexOf(u':');
        server.name = rest.left(colon < 0 ? rest.size() : colon).toString();
        // "host" alone leaves rest empty and keeps port 80. "a:b:c" puts ":b:c" in rest, which
        // then fails ParsePort.
        rest = colon < 0 ? QStringView() : rest.mid(colon);
    }
    if (!rest.isEmpty()) {
        // Skips the ":"; a bare "host:" leaves an empty port text and is rejected.
        const auto port = ParsePort(rest.mid(1));
        if (!port)
            return std::nullopt;
        server.port = *port;
    }
    if (server.name.isEmpty())
        return std::nullopt;
    QUrl probe;
    probe.setHost(server.name, QUrl::StrictMode);
    // In strict mode setHost leaves the host empty for a name QUrl rejects.
    if (probe.host().isEmpty())
        return std::nullopt;
    return server;
}

std::optional<QUrl> InetRequestUrl(const InetServer& server, QByteArrayView path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(server.name, QUrl::StrictMode);
    // Port 80 is left out of the URL.
    if (server.port != 80)
        url.setPort(server.port);
    const qsizetype question = path.indexOf('?');
    url.setPath(EncodedTarget(question < 0 ? path : path.first(question)), QUrl::TolerantMode);
    if (question >= 0)
        url.setQuery(EncodedTarget(path.sliced(question + 1)), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace brevanto
