// Unescapes any text and checks it against three plain replace passes, and that escaping
// then unescaping gives the text back.
#include "core/net/ServerText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace brevanto;
    const QString text = DecodeServerText(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    // The reference result, pass by pass: "///<" becomes "//<" after the first pass, then "/<"
    // after the second.
    QString expected = text;
    expected.replace(QStringLiteral("//"), QStringLiteral("/"));
    expected.replace(QStringLiteral("/<"), QStringLiteral("<"));
    expected.replace(QStringLiteral("/>"), QStringLiteral(">"));
    if (UnescapeServerText(text) != expected) {
        std::fprintf(stderr, "unescape differs from replace passes\n");
        std::abort();
    }

    // A slash goes before every "/", "<" and ">", so "a<b" becomes "a/<b"; unescaping must give
    // the text back.
    QString escaped;
    for (const QChar c : text) {
        if (c == u'/' || c == u'<' || c == u'>')
            escaped += u'/';
        escaped += c;
    }
    if (UnescapeServerText(escaped) != text) {
        std::fprintf(stderr, "escaped text does not come back\n");
        std::abort();
    }
    return 0;
}
