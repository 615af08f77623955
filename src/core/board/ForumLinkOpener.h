#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace brevanto {

class BoardStore;
class UiHost;
class UrlOpener;

// Follows a link out of a message: a message the local copy holds opens read-only, a theme shows
// alone on the board, and everything else goes to the system's browser, http and https only.
// A link that opens nowhere says why in an error box. Database errors pass to the caller.
class ForumLinkOpener final {
public:
    using ThemeShower = std::function<void(int themeId)>;

    ForumLinkOpener(BoardStore& store, UiHost& ui, UrlOpener& browser, ThemeShower showSingleTheme);

    void OpenForumLink(const QString& link);
    // A message read-only when the copy holds it; otherwise its forum address in the browser.
    void OpenMessage(int id, const QString& address);
    // The theme alone on the board.
    void OpenTheme(int id);
    // The hint over a link: for a message link its subject, author, date and text, or word that
    // the copy lacks it; nullopt for every other link.
    [[nodiscard]] std::optional<QString> LinkHint(const QString& link);

    void SetBrowser(UrlOpener& browser) { browser_ = &browser; }

private:
    void OpenInBrowser(const QString& link, std::optional<int> missingMessage);

    BoardStore& store_;
    UiHost& ui_;
    UrlOpener* browser_;
    ThemeShower showSingleTheme_;
};

} // namespace brevanto
