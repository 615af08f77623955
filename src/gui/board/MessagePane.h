#pragma once

#include "core/board/MessageRef.h"
#include "core/board/RichDocument.h"
#include "gui/board/PaneHitMarks.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMouseEvent;
class QTextBrowser;
class QUrl;
class QWheelEvent;

namespace brevanto {

class BoardActions;
class BoardSelection;
class BoardStore;
class ImageCacheLookup;
class MarkupStyleSet;
struct ClientSettings;

// The message pane under the tree: header, rendered text, copy, its menu, pictures under the
// mouse and the font size. It shows the selection's current message; a line without a message
// empties it, and a page without a current line leaves it as it is.
class MessagePane final : public QObject {
    Q_OBJECT
public:
    MessagePane(BoardStore& store, ClientSettings& settings, MarkupStyleSet& rvsMsg, BoardSelection& selection,
                QLabel* laSubj, QTextBrowser* meMsgText, BoardActions& actions, QObject* parent = nullptr);

    // The picture cache that inline pictures come from.
    void SetImageCache(ImageCacheLookup* cache, const QString& folder);
    // Lays the shown message out again in the current text styles.
    void Rerender();
    // Where the search whose hits the pane marks comes from.
    void SetHitCondition(PaneHitMarks::HitCondition condition);
    [[nodiscard]] PaneHitMarks& HitMarks() { return *hitMarks_; }

    // One step larger or smaller, between 8 and 16 points.
    void ChangeFontSize(int delta);
    void CopyMessage();
    // Ctrl + wheel: changes the size when the setting asks for it, else the viewer scrolls as
    // for a plain wheel. Returns true when the event was dealt with here.
    bool HandleWheel(QObject* receiver, QWheelEvent* event);

    [[nodiscard]] int RightClickedPicture() const { return rightClickedPicture_; }
    [[nodiscard]] QMenu* meMemoPopup() const { return meMemoPopup_; }
    [[nodiscard]] QAction* mimemoSelectAll() const { return mimemoSelectAll_; }
    [[nodiscard]] QAction* miMemoCopy() const { return miMemoCopy_; }
    [[nodiscard]] QAction* mimemoCopyLink() const { return mimemoCopyLink_; }
    [[nodiscard]] QAction* miMemoOpenLink() const { return miMemoOpenLink_; }
    // The link commands of the menu come with the forum links; until then they stay disabled.
    void SetLinkCommandsAvailable(bool available) { linkCommandsAvailable_ = available; }
    // The hint shown over a link; nullopt leaves the link without one.
    using LinkHint = std::function<std::optional<QString>(const QString& link)>;
    void SetLinkHint(LinkHint hint) { linkHint_ = std::move(hint); }
    // The item the menu acts on: the focused link, else the right-clicked picture; -1 for none.
    [[nodiscard]] int MenuItem() const;
    // The menu's link: the focused link's text, else the right-clicked picture's link; else empty.
    [[nodiscard]] QString PaneLink() const;
    // "Копировать ссылку": the pane link onto the clipboard, when there is one.
    void CopyLink();
    // "Открыть ссылку": asks for the pane link to be opened, when there is one.
    void OpenLink();
    // Enables the pane menu's items for the viewer's current state.
    void meMemoPopupPopup();

signals:
    // The size changed by delta: the tree follows.
    void FontSizeStepped(int delta);
    // A link of the viewer was followed (clicked, activated by key, or opened from the menu), as
    // written in the message.
    void LinkOpened(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCurrent(const std::optional<MessageRef>& message);
    void ClearViewer();
    void Render(const QString& markup);
    void MarkHits();
    void BuildMenu();
    [[nodiscard]] bool IsLinkOrPicture(int item) const;
    [[nodiscard]] int ItemAt(const QPoint& viewportPos) const;
    [[nodiscard]] QString LinkTextOf(const QUrl& clicked) const;
    [[nodiscard]] bool ShowLinkHint(const QPoint& viewportPos, const QPoint& globalPos);

    BoardStore& store_;
    ClientSettings& settings_;
    MarkupStyleSet& rvsMsg_;
    BoardSelection& selection_;
    QLabel* laSubj_;
    QTextBrowser* meMsgText_;
    // The message current before the last change, if any: the same message is not shown twice.
    std::optional<int> lastCurrentId_;
    // The message on show, if any.
    std::optional<MessageRef> shownMessage_;
    PaneHitMarks* hitMarks_ = nullptr;
    ImageCacheLookup* imageCache_ = nullptr;
    QString imagesFolder_;
    QString shownMarkup_;
    // What the shown markup was rendered to, and where each item of it starts in the markup.
    RichDocument shownContent_;
    std::vector<qsizetype> shownSources_;
    int rightClickedPicture_ = -1;
    int focusedItem_ = -1;
    bool linkCommandsAvailable_ = false;
    LinkHint linkHint_;
    QMenu* meMemoPopup_ = nullptr;
    QAction* mimemoSelectAll_ = nullptr;
    QAction* miMemoCopy_ = nullptr;
    QAction* mimemoCopyLink_ = nullptr;
    QAction* miMemoOpenLink_ = nullptr;
};

} // namespace brevanto
