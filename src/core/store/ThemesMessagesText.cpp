/*
 * Builds the message-list statement line by line, splicing the theme list unchanged between the IN
 * parentheses. Each row carries the text's length (textlen), not the text itself.
 */
#include "core/store/ThemesMessagesText.h"

using namespace Qt::StringLiterals;

namespace brevanto {

QStringList ThemesMessagesText(const QString& themeList)
{
    return QStringList{
        u"SELECT"_s,
        u"   m.id, m.theme_id, m.parent_id, m.author, m.message_date, m.subj, m.is_answer, m.readed, interested, char_length(m.text) textlen"_s,
        u"FROM"_s,
        u"  messages m"_s,
        u"WHERE"_s,
        u"  m.theme_id in ("_s,
        themeList,
        u"  )"_s,
        u"ORDER BY"_s,
        u"  (select last_message_date from messages where id=m.theme_id) desc,m.theme_id desc,  m.parent_id, m.message_date"_s,
    };
}

} // namespace brevanto
