// The merge of a messages reply into a scratch database: any bytes must end in a merge or in an
// error the caller reports (a database or protocol error), never in a crash, and SETTINGS keeps
// its one row.
#include "core/session/Session.h"
#include "core/session/SilentUiHost.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/DatabaseLocation.h"
#include "core/settings/SessionFolders.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/Connection.h"
#include "core/store/Schema.h"
#include "core/sync/GetNextLog.h"
#include "core/sync/HeadlessBoard.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace brevanto;

namespace {

// Everything a merge needs, made once: the scratch database is emptied now and then. It lives in
// memory (/dev/shm when there is one) with forced writes off, so a commit does not wait for a disk.
struct Scratch {
    Scratch()
        : folder(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_merge_reply-XXXXXX")
                                                            : QDir::temp().filePath(QStringLiteral("fuzz_merge_reply-XXXXXX")))
        , session(SessionFolders{QDir(folder.path()).filePath(QStringLiteral("BrevantoClient.ini")), folder.path(),
                                 folder.path(), folder.path()},
                  ui, board, [] { return true; })
    {
        session.Settings().Host = QStringLiteral("127.0.0.1:1"); // refetches meet a closed port at once
        const QString database = QDir(folder.path()).filePath(DatabaseFileName());
        CreateDatabase(database);
        Connection connection;
        connection.OpenSettingForcedWrites(database, QStringLiteral("SYSDBA"), QString(), false);
        connection.Close();
        if (!session.Start())
            std::abort();
    }

    void Empty()
    {
        TCDM& cdm = session.Data();
        cdm.itMain.Rollback();
        ExecSql(cdm, QStringLiteral("delete from messages"), false);
        ExecSql(cdm, QStringLiteral("delete from bookmarks"), false);
        ExecSql(cdm, QStringLiteral("update settings set last_id = 0, last_changed_msg_id = 0, "
                                    "last_changed_bookmark_id = 0"), true);
        QFile::remove(GetNextLogPath(session.Folders().Logs));
    }

    QTemporaryDir folder;
    SilentUiHost ui;
    HeadlessBoard board;
    Session session;
};

Scratch& Instance()
{
    static int argc = 1;
    static char name[] = "fuzz_merge_reply";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Scratch scratch;
    return scratch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Scratch& scratch = Instance();
    static int runs = 0;
    if (++runs % 200 == 0)
        scratch.Empty();
    const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int bookmarkChange = 0;
    try {
        scratch.session.Sync().Merge().MergeReply(reply, bookmarkChange);
    } catch (const std::exception&) {
        // Reported by the caller as "Обновление базы сообщений не завершилось".
    }
    try {
        TCDM& cdm = scratch.session.Data();
        cdm.itMain.Rollback();
        if (QueryValue(cdm, QStringLiteral("select count(*) from settings")).toInt() != 1)
            std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
