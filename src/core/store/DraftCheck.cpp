#include "core/store/DraftCheck.h"

#include "core/text/Windows1251.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace brevanto {

namespace {

// The font tags the markup writer puts around formatted text; the member never sees them.
constexpr std::array<QStringView, 8> kFontTags{u"<B>", u"</B>", u"<I>", u"</I>", u"<U>", u"</U>", u"<S>", u"</S>"};

// One character the forum's code page cannot hold: where it first stands, as the member counts
// (lines of the text from 1, characters within the line from 1, tags not counted), and how often.
struct Found final {
    char32_t point = 0;
    int line = 0;
    int column = 0;
    int count = 0;
};

qsizetype TagLengthAt(QStringView line, qsizetype at)
{
    for (const QStringView tag : kFontTags) {
        if (line.mid(at).startsWith(tag, Qt::CaseInsensitive))
            return tag.size();
    }
    return 0;
}

bool Encodable(char32_t point)
{
    return !QChar::requiresSurrogates(point) && Windows1251Code(QChar(static_cast<char16_t>(point)));
}

std::vector<Found> FindUnencodable(const QString& value, bool markup)
{
    std::vector<Found> found;
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QStringView line = lines.at(l);
        int column = 0;
        for (qsizetype at = 0; at < line.size();) {
            if (const qsizetype tag = markup ? TagLengthAt(line, at) : 0) {
                at += tag;
                continue;
            }
            const bool pair = line.at(at).isHighSurrogate() && at + 1 < line.size() && line.at(at + 1).isLowSurrogate();
            const char32_t point = pair ? QChar::surrogateToUcs4(line.at(at), line.at(at + 1)) : line.at(at).unicode();
            at += pair ? 2 : 1;
            ++column;
            if (Encodable(point))
                continue;
            auto same = std::find_if(found.begin(), found.end(), [point](const Found& f) { return f.point == point; });
            if (same == found.end())
                found.push_back({point, int(l) + 1, column, 1});
            else
                ++same->count;
        }
    }
    return found;
}

// A character the member can see is shown beside its number; a mark, a space or a control
// character is named by its number only, since it would show as nothing or as a blank.
QString Named(char32_t point)
{
    const QString name
        = QStringLiteral("U+") + QString::number(uint(point), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    switch (QChar::category(point)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return name;
    default:
        return name + QStringLiteral(" «") + QString::fromUcs4(&point, 1) + QStringLiteral("»");
    }
}

QString Place(const Found& found, bool lines)
{
    QString place = lines ? QStringLiteral("строка %1, символ %2").arg(found.line).arg(found.column)
                          : QStringLiteral("символ %1").arg(found.column);
    if (found.count > 1)
        place += QStringLiteral(" (всего %1)").arg(found.count);
    return place;
}

} // namespace

QString DraftRefusal(const QString& author, const QString& subject, const QString& text)
{
    QStringList problems;
    const struct {
        const QString& value;
        QString where;
        bool markup; // a text of several lines with font tags
    } fields[] = {
        {subject, QStringLiteral("в теме"), false},
        {text, QStringLiteral("в тексте"), true},
        {author, QStringLiteral("в имени участника (настройки)"), false},
    };
    QStringList unencodable;
    for (const auto& field : fields) {
        for (const Found& found : FindUnencodable(field.value, field.markup))
            unencodable << field.where + QStringLiteral(": ") + Named(found.point) + QStringLiteral(", ")
                               + Place(found, field.markup);
    }
    if (!unencodable.isEmpty())
        problems << QStringLiteral("Символы, которых нет в кодировке форума (замените или удалите их):\n")
                        + unencodable.join(QLatin1Char('\n'));
    if (author.size() > kAuthorColumnWidth)
        problems << QStringLiteral("Имя участника длиннее %1 символов: исправьте его в настройках.")
                        .arg(kAuthorColumnWidth);
    if (subject.size() > kSubjectColumnWidth)
        problems << QStringLiteral("Тема длиннее %1 символов: сократите её.").arg(kSubjectColumnWidth);
    return problems.join(QLatin1Char('\n'));
}

} // namespace brevanto
