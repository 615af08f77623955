/*
 * Implements the database's two text tests for checking candidates from the index. FoldCase maps
 * each UTF-16 unit through a 65536-entry table built once, in which every unit maps to itself
 * except code-page characters whose upper-case form is also in the code page. ContainsFolded folds
 * the word the same way and searches a text that has already been folded. LikeAnywhere matches '%'
 * + word + '%' by backtracking.
 */
#include "core/store/SearchMatch.h"

#include "core/text/Windows1251.h"

#include <array>

namespace brevanto {
namespace {

// Upper-case partner of every character of the code page that has one inside the code page.
const std::array<char16_t, 0x10000>& FoldTable()
{
    static const std::array<char16_t, 0x10000> table = [] {
        std::array<char16_t, 0x10000> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<char16_t>(i);
        for (int code = 0; code < 256; ++code) {
            const QChar ch = Windows1251Char(static_cast<unsigned char>(code));
            const QChar upper = ch.toUpper();
            // Only pairs lying wholly inside the code page are kept, so a character outside it is
            // compared with its case; "ё" becomes "Ё" because both are in it.
            if (upper != ch && Windows1251Code(upper))
                t[ch.unicode()] = upper.unicode();
        }
        return t;
    }();
    return table;
}

} // namespace

QString FoldCase(QStringView text)
{
    const auto& table = FoldTable();
    // One unit maps to one unit, so the result has the text's length.
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(table[text[i].unicode()]);
    return folded;
}

bool ContainsFolded(QStringView folded, QStringView word)
{
    if (word.isEmpty())
        return true;
    // The word is folded on each call.
    return folded.indexOf(QStringView(FoldCase(word))) >= 0;
}

bool LikeAnywhere(QStringView text, QStringView word)
{
    // "%" + word + "%" against the whole text, backtracking to the last "%" on a mismatch.
    const QString pattern = QStringLiteral("%") + word.toString() + QStringLiteral("%");
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            // Retries the part after the last '%' one text character further on. For word "a_c" in
            // "xabc", 'a' fails against 'x', the retry starts at 'a', then "_" takes 'b' and 'c'
            // matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // A trailing '%' matches the empty rest of the text.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

} // namespace brevanto
