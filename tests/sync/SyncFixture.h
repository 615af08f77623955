#pragma once

#include "core/app/Activity.h"
#include "core/app/ClientSettings.h"
#include "core/app/UiHost.h"
#include "core/board/ImageCache.h"
#include "core/net/UnitInet.h"
#include "core/store/CommonDataModule.h"
#include "core/store/SettingsRow.h"
#include "core/sync/SyncBoard.h"
#include "core/sync/SyncEngine.h"

#include "Forum.h"
#include "ForumEmulator.h"
#include "TempDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brevanto::test {

// Records every box and answers questions from a queue (the default button when it is empty).
class RecordingUiHost final : public UiHost {
public:
    struct Box {
        BoxKind Kind;
        QString Caption;
        QString Text;
        Buttons Offered;
        Button Default;
    };

    Button MessageBox(BoxKind kind, const QString& caption, const QString& text, Buttons buttons,
                      Button defaultButton) override;
    std::optional<QDate> AskDate(const QString& caption, const QString& prompt, const QDate& initial) override;
    void SetBusyCursor(bool busy) override { busy_ = busy; }
    [[nodiscard]] bool Busy() const { return busy_; }
    void ProcessEvents(bool excludeUserInput) override;

    std::vector<Box> Boxes;
    std::deque<Button> Answers;
    std::optional<QDate> Date;
    std::vector<QString> DateCaptions;
    std::vector<QString> DatePrompts;
    // Runs once, at the next turn of the event queue.
    std::function<void()> OnNextEvents;

private:
    bool busy_ = false;
};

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
    void UpdateTrayTip() override { ++TrayTips; }
    void SetTrayAnimation(bool on) override { Animation = on; }
    void FocusBoard() override { ++Focused; }

    std::vector<int> Builds;
    int FirstPageCalls = 0;
    int BookmarkFills = 0;
    bool Minimised = false;
    bool HiddenInTray = false;
    int Unread = 0;
    int TrayTips = 0;
    std::optional<bool> Animation;
    int Focused = 0;

private:
    TCDM& cdm_;
};

// A forum emulator on loopback, a fresh database and a sync engine between them, logged in as the
// emulator's member. The current directory is a folder of the test's own (for getnext.log).
class SyncTest : public ::testing::Test {
protected:
    SyncTest();
    ~SyncTest() override;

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
    QTemporaryDir workDir_;
    QString previousDir_;
    TempDatabase db_;
    TCDM cdm_;
    ClientSettings settings_;
    RecordingUiHost ui_;
    ActivityState activity_;
    UnitInet inet_;
    QTemporaryDir imageDir_;
    ImageCache images_;
    RecordingBoard board_;
    SyncEngine engine_;
};

} // namespace brevanto::test
