#pragma once

#include "core/board/MessageRef.h"
#include "core/board/PageMath.h"
#include "core/board/PageTree.h"
#include "core/store/SearchResult.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVector>
#include <optional>
#include <vector>

namespace brevanto {

class BoardStore;

// Where the page's themes come from.
enum class PageKind {
    Themes,         // a page of the forum's themes
    SearchResults,  // a page of the themes a search found
    SingleTheme,    // one theme on its own
};

// The one model of the board's page: its lines with their records, however the page was
// filled. Changes to a line's record go through here (and to the store); views re-render
// the line named by LineChanged and rebuild everything on Reset. Expansion is the view's.
class PageModel final : public QObject {
    Q_OBJECT
public:
    // How marking a message read affected the unread count.
    enum class ReadChange {
        AlreadyRead,
        Counted,     // it was unread and counted
        NotCounted,  // it was unread inside a branch of no interest
    };

    explicit PageModel(BoardStore& store, QObject* parent = nullptr);

    // The given page of the forum's themes.
    void FillThemes(int page, int themesPerPage, bool sortByLastMessage, PageOptions options);
    // The given page of what a search found, asking it only for the themes up to that page and
    // one more; returns which page commands apply.
    SearchPageSlice FillSearchResults(SearchResult& found, int page, int themesPerPage, PageOptions options);
    // One theme; nothing when it is not in the local copy.
    void FillTheme(int themeId, PageOptions options);

    [[nodiscard]] PageKind Kind() const { return kind_; }
    [[nodiscard]] const QVector<int>& Themes() const { return themes_; }
    [[nodiscard]] const std::vector<PageLine>& Lines() const { return lines_; }
    // The messages a search result page highlights: the hits among its themes.
    [[nodiscard]] const QSet<int>& FoundMessageIds() const { return foundMessageIds_; }

    [[nodiscard]] const RTreeNodeRecord* Record(int id) const;
    [[nodiscard]] std::optional<MessageRef> Message(int id) const;

    // Marks the message read here and in the store.
    ReadChange MarkRead(int id);
    // Flips the message's interest here and in the store; returns the new value.
    bool ToggleInterest(int id);
    // Marks every message of the theme read in the store; the page must be filled again.
    void MarkThemeRead(int themeId);

signals:
    // The lines were replaced.
    void Reset();
    // The record of one line changed.
    void LineChanged(int id);

private:
    struct Place final {
        PageLine* Line = nullptr;
        int ParentId = 0;  // the message it answers, always on the page before it; 0 for a root
    };

    void Fill(PageKind kind, QVector<int> themes, PageOptions options);
    // Every line of a theme by its message, however deep.
    void Index(PageLine& top);
    [[nodiscard]] bool InInterestedBranch(int id) const;

    BoardStore& store_;
    PageKind kind_ = PageKind::Themes;
    QVector<int> themes_;
    QSet<int> foundMessageIds_;
    std::vector<PageLine> lines_;
    QHash<int, Place> places_;
};

} // namespace brevanto
