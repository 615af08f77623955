#include "core/store/DraftCheck.h"

#include "core/text/Windows1251.h"

#include <QStringList>

namespace brevanto {

namespace {

// The characters with a blank between them, so that combining marks and look-alikes stand apart.
QString Spaced(const QString& characters)
{
    QStringList list;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const bool pair = characters.at(i).isHighSurrogate() && i + 1 < characters.size();
        list << characters.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return list.join(QLatin1Char(' '));
}

} // namespace

QString DraftRefusal(const QString& author, const QString& subject, const QString& text)
{
    QStringList problems;
    const struct {
        const QString& value;
        QString where;
    } fields[] = {
        {subject, QStringLiteral("в теме")},
        {text, QStringLiteral("в тексте")},
        {author, QStringLiteral("в имени участника (настройки)")},
    };
    QStringList unencodable;
    for (const auto& field : fields) {
        const QString characters = win1251::Unencodable(field.value);
        if (!characters.isEmpty())
            unencodable << field.where + QStringLiteral(": ") + Spaced(characters);
    }
    if (!unencodable.isEmpty())
        problems << QStringLiteral("Символы, которых нет в кодировке форума, — %1. Замените или удалите их.")
                        .arg(unencodable.join(QStringLiteral("; ")));
    if (author.size() > kAuthorColumnWidth)
        problems << QStringLiteral("Имя участника длиннее %1 символов: исправьте его в настройках.")
                        .arg(kAuthorColumnWidth);
    if (subject.size() > kSubjectColumnWidth)
        problems << QStringLiteral("Тема длиннее %1 символов: сократите её.").arg(kSubjectColumnWidth);
    return problems.join(QLatin1Char('\n'));
}

} // namespace brevanto
