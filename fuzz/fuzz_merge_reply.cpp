// The merge of a messages reply into a scratch database: any bytes must end in a merge or in an
// error the caller reports (a database or protocol error), never in a crash, and SETTINGS keeps
// its one row.
#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "core/board/ImageCache.h"
#include "core/net/UnitInet.h"
#include "core/store/Common.h"
#include "core/store/CommonDataModule.h"
#include "core/store/Schema.h"
#include "core/sync/HeadlessBoard.h"
#include "core/sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace brevanto;

namespace {

class SilentHost final : public UiHost {
public:
    Button MessageBox(BoxKind, const QString&, const QString&, Buttons, Button defaultButton) override
    {
        return defaultButton;
    }
    std::optional<QDate> AskDate(const QString&, const QString&, const QDate&) override { return std::nullopt; }
    void SetBusyCursor(bool) override {}
    void ProcessEvents(bool) override {}
};

// Everything a merge needs, made once: the scratch database is emptied now and then.
struct Scratch {
    Scratch()
    {
        settings.Host = QStringLiteral("127.0.0.1:1"); // refetches meet a closed port at once
        const QString path = QDir(folder.path()).filePath(QStringLiteral("fuzz.gdb"));
        CreateDatabase(path);
        cdm.Open(path, QStringLiteral("SYSDBA"), QString());
        cdm.PrepareQueries();
        inet = std::make_unique<UnitInet>(settings, ui, [] { return true; });
        images = std::make_unique<ImageCache>(cdm, settings, *inet, ui, folder.path() + u'/');
        engine = std::make_unique<SyncEngine>(settings, cdm, ui, activity, *inet, *images, board);
        QDir::setCurrent(folder.path()); // getnext.log
    }

    void Empty()
    {
        cdm.itMain.Rollback();
        ExecSql(cdm, QStringLiteral("delete from messages"), false);
        ExecSql(cdm, QStringLiteral("delete from bookmarks"), false);
        ExecSql(cdm, QStringLiteral("update settings set last_id = 0, last_changed_msg_id = 0, "
                                    "last_changed_bookmark_id = 0"), true);
        QFile::remove(QStringLiteral("getnext.log"));
    }

    QTemporaryDir folder;
    ClientSettings settings;
    SilentHost ui;
    ActivityState activity;
    HeadlessBoard board;
    TCDM cdm;
    std::unique_ptr<UnitInet> inet;
    std::unique_ptr<ImageCache> images;
    std::unique_ptr<SyncEngine> engine;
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
        scratch.engine->Download().MergeReply(reply, bookmarkChange);
    } catch (const std::exception&) {
        // Reported by the caller as "Обновление базы сообщений не завершилось".
    }
    try {
        scratch.cdm.itMain.Rollback();
        if (QueryValue(scratch.cdm, QStringLiteral("select count(*) from settings")).toInt() != 1)
            std::abort();
    } catch (const std::exception&) {
        std::abort();
    }
    return 0;
}
