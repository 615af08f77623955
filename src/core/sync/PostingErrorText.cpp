/*
 * Builds the text of the box for a refused post: the server's refusal, then the subject and text
 * of the post, and the deletion question only for codes that offer deletion.
 */
#include "core/sync/PostingErrorText.h"

namespace brevanto {

bool RefusalOffersDeletion(int code) { return code == 6 || code == 7; }

QString PostingErrorText(int code, const QString& refusal, const QString& subj, const QString& text)
{
    // Lines end in \n\r, as in the read-mark error box.
    const QString lineEnd = QStringLiteral("\n\r");
    QString box = refusal + lineEnd + lineEnd + QStringLiteral("Отправляемое сообщение: ") + lineEnd
        + QStringLiteral("Тема: ") + subj + lineEnd + QStringLiteral("Текст: ") + text + lineEnd;
    if (RefusalOffersDeletion(code))
        box += QStringLiteral("Удалить сообщение?");
    return box;
}

} // namespace brevanto
