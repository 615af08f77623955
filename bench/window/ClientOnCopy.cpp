#include "ClientOnCopy.h"

#include "core/session/Board.h"
#include "core/settings/SessionFolders.h"
#include "gui/app/BoardView.h"
#include "gui/app/TfmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

namespace brevanto::bench {

namespace {

constexpr qint64 kFirstPageWaitMs = 60000;

// The copy is in place before the session reads its settings, with its search index built: the
// window is measured as a member lives with it, not during the first start's build behind it.
QString PreparedFolder(const QTemporaryDir& folder, const CopyShape& shape)
{
    CopyOfCachedIndexedCopy(shape, folder.path());
    return folder.path();
}

} // namespace

ClientOnCopy::ClientOnCopy(const CopyShape& shape)
    : ui_(SilentUiHost::Echo::BoxTexts)
    , session_(SessionFolders{folder_.filePath(QStringLiteral("BrevantoClient.ini")), PreparedFolder(folder_, shape),
                              folder_.path(), folder_.path()},
               ui_, relay_)
{
}

ClientOnCopy::~ClientOnCopy() = default;

bool ClientOnCopy::Start(const QString& databaseName)
{
    if (!session_.Start(databaseName))
        return false;
    window_ = std::make_unique<TfmMain>(session_);
    relay_.Bind(window_->Board());
    window_->show();
    tree_ = window_->findChild<QTreeWidget*>(QStringLiteral("tvBoard"));
    QElapsedTimer waited;
    waited.start();
    while (tree_->topLevelItemCount() == 0 && waited.elapsed() < kFirstPageWaitMs)
        QApplication::processEvents();
    return true;
}

QString ClientOnCopy::DatabasePath() const
{
    return folder_.filePath(QStringLiteral("auto.gdb"));
}

void ClientOnCopy::Close()
{
    if (window_)
        window_->close();
}

brevanto::Board& ClientOnCopy::Board()
{
    return session_.Board();
}

} // namespace brevanto::bench
