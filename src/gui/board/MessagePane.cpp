/*
 * Shows the selection's current message in a subject label and a read-only text browser, and
 * serves that browser's copy commands, context menu, link hints and Ctrl+wheel. CurrentChanged
 * drives ShowCurrent, which clears the viewer, sets the header and renders the stored text. The
 * markup, the rendered content and the source offsets are kept, so hit marks and Rerender can
 * reuse them. An event filter on the viewport records the link or picture under the last press and
 * shows hints. The menu, copy link and open link all find their target through MenuItem and
 * PaneLink.
 */
#include "gui/board/MessagePane.h"

#include "core/board/BoardSelection.h"
#include "core/board/BoardStore.h"
#include "core/settings/ClientSettings.h"
#include "gui/shared/BoardActions.h"
#include "gui/shared/MarkupPictureImages.h"
#include "gui/shared/MarkupStyleSet.h"
#include "gui/shared/MarkupTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

namespace brevanto {

namespace {
// ChangeFontSize keeps the size within these bounds, both inclusive: at 16 a step of +1 is
// refused.
constexpr int kMinFontSize = 8;
constexpr int kMaxFontSize = 16;

// The cursor goes one past position because a cursor's char format is that of the character before
// it. For a document "ab", characterCount is 3: position 1 reads at 2, while position 2 gives 3 >=
// 3 and an empty format, which is neither anchor nor image.
QTextCharFormat FormatAt(QTextDocument* document, int position)
{
    QTextCursor cursor(document);
    if (position < 0 || position + 1 >= document->characterCount())
        return {};
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}
} // namespace

MessagePane::MessagePane(BoardStore& store, ClientSettings& settings, MarkupStyleSet& rvsMsg,
                         BoardSelection& selection, QLabel* laSubj, QTextBrowser* meMsgText, BoardActions& actions,
                         QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , rvsMsg_(rvsMsg)
    , selection_(selection)
    , laSubj_(laSubj)
    , meMsgText_(meMsgText)
    , hitMarks_(new PaneHitMarks(laSubj, meMsgText, actions, this))
{
    laSubj_->setTextFormat(Qt::PlainText);
    laSubj_->setWordWrap(false);
    // The browser does not follow links itself; anchorClicked still fires and becomes LinkOpened
    // below.
    meMsgText_->setOpenLinks(false);
    meMsgText_->setReadOnly(true);
    meMsgText_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    meMsgText_->setMouseTracking(true);
    // With tracking on the viewport, MouseMove reaches eventFilter without a button held.
    meMsgText_->viewport()->setMouseTracking(true);
    meMsgText_->viewport()->installEventFilter(this);
    meMsgText_->setContextMenuPolicy(Qt::CustomContextMenu);
    BuildMenu();
    connect(meMsgText_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu items are enabled for the state at the moment of the click, before the menu
        // shows.
        meMemoPopupPopup();
        meMemoPopup_->popup(meMsgText_->viewport()->mapToGlobal(pos));
    });
    connect(meMsgText_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& clicked) { emit LinkOpened(LinkTextOf(clicked)); });
    connect(actions.aMessageCopy, &QAction::triggered, this, &MessagePane::CopyMessage);
    connect(&selection_, &BoardSelection::CurrentChanged, this, &MessagePane::ShowCurrent);
}

void MessagePane::BuildMenu()
{
    meMemoPopup_ = new QMenu(meMsgText_);
    meMemoPopup_->setObjectName(QStringLiteral("meMemoPopup"));
    mimemoSelectAll_ = meMemoPopup_->addAction(QStringLiteral("Выделить все"));
    mimemoSelectAll_->setObjectName(QStringLiteral("mimemoSelectAll"));
    miMemoCopy_ = meMemoPopup_->addAction(QStringLiteral("Копировать"));
    miMemoCopy_->setObjectName(QStringLiteral("miMemoCopy"));
    meMemoPopup_->addSeparator();
    mimemoCopyLink_ = meMemoPopup_->addAction(QStringLiteral("Копировать ссылку"));
    mimemoCopyLink_->setObjectName(QStringLiteral("mimemoCopyLink"));
    miMemoOpenLink_ = meMemoPopup_->addAction(QStringLiteral("Открыть ссылку"));
    miMemoOpenLink_->setObjectName(QStringLiteral("miMemoOpenLink"));
    connect(mimemoSelectAll_, &QAction::triggered, meMsgText_, &QTextEdit::selectAll);
    // An empty selection leaves the clipboard untouched.
    connect(miMemoCopy_, &QAction::triggered, this, [this] {
        const QString selected = meMsgText_->textCursor().selectedText();
        if (!selected.isEmpty())
            QGuiApplication::clipboard()->setText(meMsgText_->textCursor().selection().toPlainText());
    });
    connect(mimemoCopyLink_, &QAction::triggered, this, &MessagePane::CopyLink);
    connect(miMemoOpenLink_, &QAction::triggered, this, &MessagePane::OpenLink);
}

void MessagePane::SetImageCache(ImageCacheLookup* cache, const QString& folder)
{
    imageCache_ = cache;
    imagesFolder_ = folder;
}

void MessagePane::SetHitCondition(PaneHitMarks::HitCondition condition)
{
    hitMarks_->SetHitCondition(std::move(condition));
}

void MessagePane::MarkHits()
{
    // The marks are made against the last rendered markup, content and sources; with no message
    // shown, Mark clears them.
    hitMarks_->Mark(shownMessage_, shownMarkup_, shownContent_, shownSources_);
}

void MessagePane::ClearViewer()
{
    hitMarks_->Clear();
    meMsgText_->clear();
    shownMarkup_.clear();
    shownContent_.Clear();
    shownSources_.clear();
    rightClickedPicture_ = -1;
    focusedItem_ = -1;
}

void MessagePane::Render(const QString& markup)
{
    MarkupRenderOptions options;
    options.LoadImages = settings_.LoadImages;
    options.imageCache = imageCache_;
    options.imagesFolder = imagesFolder_;
    MarkupPictureImages pictures;
    // The same pictures object serves rendering, through its check, and the filling of the
    // document.
    options.pictureCheck = pictures.Check();
    RenderMarkup(markup, shownContent_, options, &shownSources_);
    FillTextDocument(*meMsgText_->document(), shownContent_, rvsMsg_, pictures);
    // The markup is stored only after filling, so MarkHits and a later Rerender see the text now
    // on show.
    shownMarkup_ = markup;
    MarkHits();
}

void MessagePane::Rerender()
{
    // Nothing was rendered, either because no message is shown or because the message has no
    // stored text, so there is nothing to lay out.
    if (shownMarkup_.isEmpty())
        return;
    // The markup is copied first because ClearViewer empties shownMarkup_.
    const QString markup = shownMarkup_;
    // The scroll position is taken before clearing and restored after rendering, so the reader
    // stays at the same place.
    const int scroll = meMsgText_->verticalScrollBar()->value();
    ClearViewer();
    Render(markup);
    meMsgText_->verticalScrollBar()->setValue(scroll);
}

void MessagePane::ShowCurrent(const std::optional<MessageRef>& message)
{
    // lastCurrentId_ follows every change, null included, so a message that becomes current again
    // after no current line is shown anew.
    const std::optional<int> before = lastCurrentId_;
    lastCurrentId_ = message ? std::optional<int>(message->Id) : std::nullopt;
    if (!message) {
        // The pane is emptied only when the selection has a line without a message; with no
        // current line at all, the message on show stays.
        if (selection_.HasLine()) {
            laSubj_->clear();
            shownMessage_.reset();
            ClearViewer();
        }
        return;
    }
    // The same message with other flags (its interest toggled) is on show already.
    if (before == message->Id)
        return;
    ClearViewer();
    shownMessage_ = message;
    laSubj_->setText(message->Line);
    // For a message without stored text the header shows, the text stays empty and only the
    // subject can be marked.
    if (const std::optional<QString> text = store_.MessageText(message->Id))
        Render(*text);
    else
        MarkHits();
}

void MessagePane::ChangeFontSize(int delta)
{
    // For example, FontSize 16 with a delta of +1 gives 17 > 16, so the step is refused and
    // nothing is emitted.
    const int size = settings_.FontSize + delta;
    if (size > kMaxFontSize || size < kMinFontSize)
        return;
    settings_.FontSize = size;
    rvsMsg_.SetFontSize(size);
    emit FontSizeStepped(delta);
    // Rerender does nothing while no markup is shown; the new size then applies at the next
    // render.
    Rerender();
}

void MessagePane::CopyMessage()
{
    const QTextCursor cursor = meMsgText_->textCursor();
    // A selection in the viewer wins. Otherwise the current line's text is copied, or an empty
    // text when the line has no message. With no line at all the clipboard is untouched.
    if (cursor.hasSelection()) {
        QGuiApplication::clipboard()->clear();
        QGuiApplication::clipboard()->setText(cursor.selection().toPlainText());
        return;
    }
    if (selection_.HasLine()) {
        QGuiApplication::clipboard()->clear();
        const std::optional<MessageRef>& current = selection_.Current();
        QGuiApplication::clipboard()->setText(current ? current->Line : QString());
    }
}

bool MessagePane::HandleWheel(QObject* receiver, QWheelEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (!(mods & Qt::ControlModifier))
        return false;
    // Shift or Alt together with Ctrl skips sizing and falls through to the scroll case.
    if (settings_.ChangeFontSizeUsingMouseWheel && !(mods & (Qt::ShiftModifier | Qt::AltModifier))) {
        const int steps = event->angleDelta().y();
        // A zero vertical delta, such as a horizontal wheel, is left to the default handling.
        if (steps == 0)
            return false;
        // Wheel up makes the text smaller: a y of 120 gives -1 and a y of -120 gives +1.
        ChangeFontSize(steps < 0 ? +1 : -1);
        return true;
    }
    // Only the viewer's viewport gets the replayed scroll; any other receiver keeps its event.
    if (receiver != meMsgText_->viewport())
        return false;
    // The viewer would zoom its text on Ctrl; the member gets the plain wheel's scroll instead.
    QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                      event->buttons(), mods & ~(Qt::ControlModifier | Qt::ShiftModifier), event->phase(),
                      event->inverted(), event->source());
    // Control and Shift are removed from the replayed event, so the viewer treats it as an
    // unmodified scroll; returning true keeps the Ctrl event itself from reaching the viewer.
    QCoreApplication::sendEvent(receiver, &plain);
    return true;
}

int MessagePane::ItemAt(const QPoint& viewportPos) const
{
    // Viewport coordinates are shifted by the scroll offsets into the document coordinates that
    // hitTest expects.
    const QPoint documentPos = viewportPos + QPoint(meMsgText_->horizontalScrollBar()->value(),
                                                    meMsgText_->verticalScrollBar()->value());
    // ExactHit gives -1 away from any text, so blank space beside a line never counts as an item.
    const int position = meMsgText_->document()->documentLayout()->hitTest(documentPos, Qt::ExactHit);
    if (position < 0)
        return -1;
    // A hit on the right half of a character reports the position after it.
    for (int candidate : {position, position - 1}) {
        if (IsLinkOrPicture(candidate))
            return candidate;
    }
    return -1;
}

bool MessagePane::IsLinkOrPicture(int item) const
{
    const QTextCharFormat format = FormatAt(meMsgText_->document(), item);
    return format.isAnchor() || format.isImageFormat();
}

int MessagePane::MenuItem() const
{
    const QTextCursor cursor = meMsgText_->textCursor();
    // A selection that starts on a link takes precedence over the last pressed item.
    if (cursor.hasSelection() && FormatAt(meMsgText_->document(), cursor.selectionStart()).isAnchor())
        return cursor.selectionStart();
    // focusedItem_ only ever holds a link and rightClickedPicture_ only a picture, so a pressed
    // link wins over a picture recorded earlier.
    if (focusedItem_ >= 0)
        return focusedItem_;
    return rightClickedPicture_;
}

QString MessagePane::PaneLink() const
{
    const int item = MenuItem();
    if (item < 0)
        return {};
    const QTextCharFormat format = FormatAt(meMsgText_->document(), item);
    // For a picture, the image format's name is returned as its link.
    if (format.isImageFormat())
        return format.toImageFormat().name();
    return format.isAnchor() ? format.anchorHref() : QString();
}

void MessagePane::CopyLink()
{
    const QString link = PaneLink();
    if (link.isEmpty())
        return;
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(link);
}

void MessagePane::OpenLink()
{
    const QString link = PaneLink();
    // The menu's Open command goes out through the same LinkOpened signal as a click, so whoever
    // handles clicked links handles this too.
    if (!link.isEmpty())
        emit LinkOpened(link);
}

// The viewer hands a clicked link over as an address, which has lost the link's own spelling (the
// host in lower case, characters escaped); the link item under the caret or the last press has it.
QString MessagePane::LinkTextOf(const QUrl& clicked) const
{
    const QTextCursor cursor = meMsgText_->textCursor();
    // The candidates are the start of a selection, then the last pressed link; -1 entries are
    // skipped.
    for (const int item : {cursor.hasSelection() ? cursor.selectionStart() : -1, focusedItem_}) {
        if (item < 0)
            continue;
        const QTextCharFormat format = FormatAt(meMsgText_->document(), item);
        // An item is used only when its link parses to the address that was clicked, so a stale
        // pressed item on another link is ignored.
        if (format.isAnchor() && QUrl(format.anchorHref()) == clicked)
            return format.anchorHref();
    }
    // With no matching item, the address is returned in Qt's spelling.
    return clicked.toString();
}

bool MessagePane::ShowLinkHint(const QPoint& viewportPos, const QPoint& globalPos)
{
    // Returning false here and below leaves the tooltip event to the viewer's default handling.
    if (!linkHint_)
        return false;
    const int item = ItemAt(viewportPos);
    if (item < 0)
        return false;
    const QTextCharFormat format = FormatAt(meMsgText_->document(), item);
    if (!format.isAnchor())
        return false;
    const std::optional<QString> hint = linkHint_(format.anchorHref());
    if (!hint)
        return false;
    // The message's own text may hold tags: the hint shows them as written.
    QToolTip::showText(globalPos, Qt::convertFromPlainText(*hint, Qt::WhiteSpaceNormal), meMsgText_->viewport());
    return true;
}

void MessagePane::meMemoPopupPopup()
{
    // Copy needs a non-empty selection. Copy link and Open link need a link or a picture at the
    // menu item, and the link commands turned on; the two are enabled together.
    miMemoCopy_->setEnabled(!meMsgText_->textCursor().selectedText().isEmpty());
    const int item = MenuItem();
    const bool link = item >= 0 && IsLinkOrPicture(item);
    mimemoCopyLink_->setEnabled(link && linkCommandsAvailable_);
    miMemoOpenLink_->setEnabled(mimemoCopyLink_->isEnabled());
}

bool MessagePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != meMsgText_->viewport())
        return false;
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        return ShowLinkHint(help->pos(), help->globalPos());
    }
    case QEvent::MouseMove:
        // Hovering alone gives the viewer keyboard focus.
        meMsgText_->setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int item = ItemAt(mouse->position().toPoint());
        const bool picture = item >= 0 && FormatAt(meMsgText_->document(), item).isImageFormat();
        if (picture && mouse->button() == Qt::RightButton)
            rightClickedPicture_ = item;
        // A press on a link records it. A press on a picture or on empty space clears
        // focusedItem_. Only a right press changes rightClickedPicture_, so a left press leaves an
        // earlier picture in place.
        focusedItem_ = item >= 0 && !picture ? item : -1;
        if (mouse->button() == Qt::RightButton) {
            // A right click outside the selection drops it.
            QTextCursor cursor = meMsgText_->textCursor();
            const int at = meMsgText_->cursorForPosition(mouse->position().toPoint()).position();
            // A right click inside the selection, or on its edges, keeps the selection, so the
            // menu can still copy it.
            if (cursor.hasSelection() && (at < cursor.selectionStart() || at > cursor.selectionEnd())) {
                cursor.clearSelection();
                meMsgText_->setTextCursor(cursor);
            }
        }
        break;
    }
    default:
        break;
    }
    // Every event except a hint shown above goes on to the viewer after this bookkeeping.
    return false;
}

} // namespace brevanto
