/*
 * Keeps the page that views show. Each fill asks the store for the themes' messages and lays them
 * out as line trees. It then indexes every non-separator line by message id, together with its
 * parent id. Lookups, read marks and interest flips use that index to change the line's record in
 * place and write the same change to the store. They emit LineChanged, while fills emit Reset. The
 * index holds pointers into lines_, so it is valid only until the next fill replaces them.
 */
#include "core/board/PageModel.h"

#include <algorithm>

#include "core/board/BoardStore.h"

#include <utility>
#include <vector>

namespace brevanto {

PageModel::PageModel(BoardStore& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
}

void PageModel::FillThemes(int page, int themesPerPage, bool sortByLastMessage, PageOptions options)
{
    // Only search pages highlight hits, so other fills drop the previous search's set.
    foundMessageIds_.clear();
    Fill(PageKind::Themes, store_.PageThemeIds(PageRowRange(page, themesPerPage), sortByLastMessage), options);
}

SearchPageSlice PageModel::FillSearchResults(SearchResult& found, int page, int themesPerPage, PageOptions options)
{
    // One theme past the page tells whether an older page exists.
    const qint64 wanted = std::max<qint64>(0, (static_cast<qint64>(page) - 1) * themesPerPage)
        + std::max(themesPerPage, 0) + 1;
    // Page 2 at 20 per page asks for 41 themes: 20 before the page, 20 shown, and one that lets
    // the slice tell whether an older page exists.
    SearchPageSlice slice = SliceSearchPage(found.Themes(static_cast<qsizetype>(wanted)), page, themesPerPage);
    foundMessageIds_ = found.HitsIn(slice.ThemeIds);
    Fill(PageKind::SearchResults, slice.ThemeIds, options);
    return slice;
}

void PageModel::FillTheme(int themeId, PageOptions options)
{
    foundMessageIds_.clear();
    Fill(PageKind::SingleTheme, {themeId}, options);
}

void PageModel::Fill(PageKind kind, QVector<int> themes, PageOptions options)
{
    kind_ = kind;
    themes_ = std::move(themes);
    lines_ = LayoutPage(themes_, store_.ThemesMessages(themes_), options);
    // The old pointers aimed at the replaced lines, so the index is rebuilt from scratch.
    places_.clear();
    for (PageLine& line : lines_)
        Index(line);
    emit Reset();
}

void PageModel::Index(PageLine& top)
{
    // A stack of its own instead of recursion, so deeply nested replies cannot exhaust the
    // thread's stack.
    std::vector<std::pair<PageLine*, int>> pending{{&top, 0}};
    while (!pending.empty()) {
        const auto [line, parentId] = pending.back();
        pending.pop_back();
        // Separators carry no message and are not indexed.
        if (line->Separator)
            continue;
        places_.insert(line->Record.Id, Place{line, parentId});
        // A reply's own parent, which is also the line above it except below the deepest shown level.
        for (PageLine& child : line->Children)
            pending.emplace_back(&child, child.Record.ParentId);
    }
}

const RTreeNodeRecord* PageModel::Record(int id) const
{
    const auto it = places_.constFind(id);
    return it == places_.cend() ? nullptr : &it->Line->Record;
}

std::optional<MessageRef> PageModel::Message(int id) const
{
    const auto it = places_.constFind(id);
    if (it == places_.cend())
        return std::nullopt;
    const PageLine& line = *it->Line;
    MessageRef message;
    message.Id = line.Record.Id;
    message.ThemeId = line.Record.ThemeId;
    message.IsAnswer = line.Record.IsAnswer;
    message.Interested = line.Record.Interested;
    message.Line = line.Text;
    message.SubjLength = line.SubjLength;
    return message;
}

bool PageModel::InInterestedBranch(int id) const
{
    // The line and every line above it on the page.
    for (auto it = places_.constFind(id); it != places_.cend(); it = places_.constFind(it->ParentId)) {
        if (!it->Line->Record.Interested)
            return false;
    }
    return true;
}

PageModel::ReadChange PageModel::MarkRead(int id)
{
    const auto it = places_.constFind(id);
    // An id not on the page reports AlreadyRead, so nothing is written or counted.
    if (it == places_.cend() || it->Line->Record.Readed)
        return ReadChange::AlreadyRead;
    // The record changes before the signal, so a view re-rendering the line sees it as read.
    it->Line->Record.Readed = true;
    store_.MarkRead(id);
    emit LineChanged(id);
    return InInterestedBranch(id) ? ReadChange::Counted : ReadChange::NotCounted;
}

bool PageModel::ToggleInterest(int id)
{
    const auto it = places_.constFind(id);
    if (it == places_.cend())
        return false;
    RTreeNodeRecord& record = it->Line->Record;
    record.Interested = !record.Interested;
    store_.SetInterested(id, record.Interested);
    emit LineChanged(id);
    return record.Interested;
}

void PageModel::MarkThemeRead(int themeId)
{
    // Only the store changes, and the lines keep their old Readed flags until the next fill.
    store_.MarkThemeRead(themeId);
}

} // namespace brevanto
