/*
 * Classes a downloaded messages reply as whole, cut or foreign, from its arrival facts and its
 * body. Also supplies the member-facing Russian texts for incomplete downloads. The checks run in
 * a fixed order, and the first one that fails decides the verdict and its reason.
 */
#include "core/net/MessagesReplyCheck.h"

#include "core/net/ReplyBody.h"
#include "core/net/UnitInet.h"

#include <array>

namespace brevanto {
namespace {

bool SuccessStatus(int status)
{
    return status >= 200 && status < 300;
}

// Every messages reply holds at least one of its elements; a page of another kind holds none.
bool HoldsMessagesReplyElement(ReplyBody& body)
{
    static constexpr std::array<const char*, 7> kElements{"<QNT>", "<MARK>", "<CMSG>", "<MSG>",
                                                          "<USERS>", "<BDAYS>", "<BM>"};
    for (const char* element : kElements) {
        // Searches the whole body for each tag until one is found, so a foreign page costs seven
        // full scans. For a mapped body, each scan gives its pages back as it goes.
        if (body.Find(element) >= 0)
            return true;
    }
    return false;
}

} // namespace

MessagesReplyCheck CheckMessagesReply(const InetArrival& arrival, ReplyBody& body)
{
    using Verdict = MessagesReplyCheck::Verdict;
    // Without an answer, or cut before its first byte, the transport has told the member.
    if (!arrival.Status || (body.IsEmpty() && !arrival.Ended))
        return {Verdict::Foreign, {}};
    // Any code outside 200..299 makes the reply foreign, for example "сервер ответил кодом 502".
    if (!SuccessStatus(*arrival.Status))
        return {Verdict::Foreign, QStringLiteral("сервер ответил кодом %1").arg(*arrival.Status)};
    if (body.IsEmpty())
        return {Verdict::Foreign, QStringLiteral("сервер прислал пустой ответ")};
    if (!HoldsMessagesReplyElement(body))
        return {Verdict::Foreign,
                QStringLiteral("вместо списка сообщений пришла другая страница (её мог прислать прокси-сервер)")};
    // A recognised reply that did not end is Cut with no reason, since the transport has already
    // reported the break.
    if (!arrival.Ended)
        return {Verdict::Cut, {}};
    // An Announced of 0 skips the length check. Announced 5000 with 3000 received gives "пришло
    // 3000 байт из 5000".
    if (arrival.Announced != 0 && arrival.Announced != arrival.Received)
        return {Verdict::Cut, QStringLiteral("пришло %1 байт из %2").arg(arrival.Received).arg(arrival.Announced)};
    return {};
}

QString IncompleteDownloadText(const QString& reason)
{
    return QStringLiteral("Загрузка сообщений не завершилась: ") + reason
        + QStringLiteral(".\nОбновите ещё раз: недостающее придёт со следующим обновлением.");
}

QString ReplyEndsInsideABlockReason()
{
    return QStringLiteral("ответ сервера оборвался посреди сообщения");
}

} // namespace brevanto
