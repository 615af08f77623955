#pragma once

#include "core/board/ImageCache.h"
#include "core/net/UnitInet.h"
#include "core/session/Session.h"
#include "core/session/SyncBoardRelay.h"
#include "core/settings/ClientSettings.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SettingsRow.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncEngine.h"
#include "core/ui/UiHost.h"
#include "core/work/Activity.h"

#include "Forum.h"
#include "ForumEmulator.h"
#include "ScriptedUiHost.h"
#include "TempDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace brevanto::test {

// The main window as the refresh sees it: counts what it was asked to do.
class RecordingBoard final : public SyncBoard {
public:
    explicit RecordingBoard(TCDM& cdm) : cdm_(cdm) {}

    void BuildPage(int selectId) override;
    void GoToFirstPage() override { ++FirstPageCalls; }
    void FillBookmarkGroups() override { ++BookmarkFills; }
    [[nodiscard]] bool IsMinimised() const override { return Minimised; }
    [[nodiscard]] bool IsHiddenInTray() const override { return HiddenInTray; }
    [[nodiscard]] int UnreadCount() const override { return Unread; }
    void UpdateTrayTip() override
    {
        ++TrayTips;
        if (TrayTipWork)
            TrayTipWork();
    }
    void SetTrayAnimation(bool on) override { Animation = on; }
    void FocusBoard() override { ++Focused; }

    std::vector<int> Builds;
    int FirstPageCalls = 0;
    int BookmarkFills = 0;
    bool Minimised = false;
    bool HiddenInTray = false;
    int Unread = 0;
    int TrayTips = 0;
    // What the tray tip does besides being counted, as the window's reads the unread count.
    std::function<void()> TrayTipWork;
    std::optional<bool> Animation;
    int Focused = 0;

private:
    TCDM& cdm_;
};

// A forum emulator on loopback, a fresh database and a session between them, logged in as the
// emulator's member. The settings file, the pictures and getnext.log go to a folder of the test's own.
class SyncTest : public ::testing::Test {
protected:
    SyncTest();
    ~SyncTest() override;
    // Every request the forum's scripts took had their shape.
    void TearDown() override;

    // Requests to one script, in order.
    [[nodiscard]] std::vector<emulator::RecordedRequest> RequestsTo(const QByteArray& script) const;
    [[nodiscard]] int CountRequests(const QByteArray& script) const { return int(RequestsTo(script).size()); }

    [[nodiscard]] QVariant Value(const QString& sql);
    void Exec(const QString& sql);
    [[nodiscard]] QList<int> LocalIds();
    [[nodiscard]] int LastId() { return SettingsRow(cdm_).LastId(); }
    void SetLastId(int id);
    // An unsent message as the composer stores it: read, under a temporary number.
    void AddUnsent(int id, int parentId, int themeId, const QString& subj, const QString& text, const QDateTime& date);
    // Messages the forum holds are stored locally as if downloaded; LAST_ID follows.
    void CopyForumToLocal();
    [[nodiscard]] QString GetNextLog() const;

    emulator::ForumEmulator server_;
    emulator::Forum& forum_;
    TempDatabase db_;
    // Through the server, the session cannot take the file in-process and reaches it there.
    ServerHold hold_;
    QTemporaryDir home_;
    ScriptedUiHost ui_;
    SyncBoardRelay relay_;
    Session session_;
    TCDM& cdm_;
    ClientSettings& settings_;
    ActivityState& activity_;
    UnitInet& inet_;
    ImageCache& images_;
    SyncEngine& engine_;
    RecordingBoard board_;
};

} // namespace brevanto::test
