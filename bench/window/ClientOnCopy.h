#pragma once

#include "CopyGenerator.h"

#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/session/SyncBoardRelay.h"

#include <QTemporaryDir>

#include <memory>

class QTreeWidget;

namespace brevanto {
class Board;
class TfmMain;
} // namespace brevanto

namespace brevanto::bench {

// The client's main window over a private copy of a cached generated copy, its search index built,
// as a member starts it.
class ClientOnCopy final {
public:
    explicit ClientOnCopy(const CopyShape& shape);
    ~ClientOnCopy();
    ClientOnCopy(const ClientOnCopy&) = delete;
    ClientOnCopy& operator=(const ClientOnCopy&) = delete;

    // Starts the session, shows the window and waits (up to a minute) for the first page's lines.
    // databaseName, when given, opens the copy by that name instead (a server's "host/port:path").
    [[nodiscard]] bool Start(const QString& databaseName = {});
    // The copy's file.
    [[nodiscard]] QString DatabasePath() const;
    void Close();

    [[nodiscard]] Session& ClientSession() { return session_; }
    [[nodiscard]] TfmMain& Window() { return *window_; }
    [[nodiscard]] brevanto::Board& Board();
    [[nodiscard]] QTreeWidget* Tree() const { return tree_; }

private:
    QTemporaryDir folder_;
    SilentUiHost ui_;
    SyncBoardRelay relay_;
    Session session_;
    std::unique_ptr<TfmMain> window_;
    QTreeWidget* tree_ = nullptr;
};

} // namespace brevanto::bench
