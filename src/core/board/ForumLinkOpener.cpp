/*
 * Routes a clicked link. RecognizeForumLink decides whether it names a message, a theme or
 * something else. A message the BoardStore holds is shown in the UI's message view, and a theme id
 * goes to the ThemeShower callback. Everything else, and any message the copy lacks, falls to
 * OpenInBrowser, which passes on only addresses BrowserAddress accepts and shows an error when the
 * browser refuses. The browser is held by pointer so that SetBrowser can replace it.
 */
#include "core/board/ForumLinkOpener.h"

#include "core/board/BoardStore.h"
#include "core/board/ForumLinks.h"
#include "core/board/TreeNodeRecord.h"
#include "core/board/UrlOpener.h"
#include "core/ui/UiHost.h"

namespace brevanto {

ForumLinkOpener::ForumLinkOpener(BoardStore& store, UiHost& ui, UrlOpener& browser, ThemeShower showSingleTheme)
    : store_(store)
    , ui_(ui)
    , browser_(&browser)
    , showSingleTheme_(std::move(showSingleTheme))
{
}

void ForumLinkOpener::OpenForumLink(const QString& link)
{
    const ForumLink target = RecognizeForumLink(link);
    // A forum link without readable digits, too many or none, goes to the browser just like a
    // foreign link.
    if (!target.Id) {
        OpenInBrowser(link, std::nullopt);
        return;
    }
    if (target.Kind == ForumLinkKind::Theme)
        OpenTheme(*target.Id);
    else
        OpenMessage(*target.Id, link);
}

void ForumLinkOpener::OpenMessage(int id, const QString& address)
{
    const std::optional<StoredMessage> message = store_.Message(id);
    if (!message) {
        OpenInBrowser(address, id);
        return;
    }
    // The view's title is the author and the date, joined by a comma.
    ui_.ShowMessageView(message->Author + QStringLiteral(", ") + MessageDateText(message->Date), message->Subj,
                        message->Text);
}

void ForumLinkOpener::OpenTheme(int id)
{
    // Whether the copy holds the theme is not asked: one it lacks shows an empty board.
    showSingleTheme_(id);
}

std::optional<QString> ForumLinkOpener::LinkHint(const QString& link)
{
    const ForumLink target = RecognizeForumLink(link);
    if (target.Kind != ForumLinkKind::Message)
        return std::nullopt;
    // A message link without an id reads as not found, the same as a message the copy lacks.
    const std::optional<StoredMessage> message = target.Id ? store_.Message(*target.Id) : std::nullopt;
    if (!message)
        return QStringLiteral("Это сообщение не найдено в локальной базе");
    QString hint = message->Subj + QStringLiteral("\n (") + message->Author + QStringLiteral(", ")
        + MessageDateText(message->Date) + u')';
    if (!message->Text.isEmpty())
        hint += QStringLiteral("\n\n") + message->Text;
    return hint;
}

void ForumLinkOpener::OpenInBrowser(const QString& link, std::optional<int> missingMessage)
{
    const std::optional<QUrl> address = BrowserAddress(link);
    if (!address) {
        ui_.ShowError(QStringLiteral("Ссылка не открыта: в браузере открываются только адреса http:// и https://.\n")
                      + link);
        return;
    }
    // A failure to open chooses the error text: when a message id was passed, the text names that
    // message as missing locally.
    if (browser_->OpenUrl(*address))
        return;
    if (missingMessage) {
        ui_.ShowError(QStringLiteral("Сообщения %1 нет в локальной базе, а открыть ссылку на него в браузере "
                                     "не удалось:\n")
                          .arg(*missingMessage)
                      + link);
    } else {
        ui_.ShowError(QStringLiteral("Не удалось открыть ссылку в браузере:\n") + link);
    }
}

} // namespace brevanto
