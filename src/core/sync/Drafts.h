#pragma once

#include "core/store/DraftStore.h"
#include "core/sync/ComposerRecovery.h"

#include <QString>

namespace brevanto {

struct ClientSettings;
class ActivityState;
class SyncBoard;
class SyncEngine;
class TCDM;
class ComposerHost;
class Prompts;

// How a draft command ended.
enum class DraftOutcome {
    Stored,         // written (or changed, or deleted) and committed
    Cancelled,      // the member cancelled the composer
    NotAllowed,     // the activity or the selection does not let the command run
    RefreshRunning, // a refresh holds the store: nothing was touched
    Gone,           // the message is no longer stored, or was sent meanwhile
    AnswerLost,     // its post went out without an answer: it stays as it is until a download tells
    Failed,         // the delete failed and was rolled back
    Stopped,        // the program stopped while the composer was open: what it held is a draft now
                    // when it could be stored, otherwise it waits in the recovery file
};

struct DraftResult final {
    DraftOutcome Outcome = DraftOutcome::NotAllowed;
    int Id = 0; // the message written or changed
};

// The commands that write and change unsent messages: reply, new theme, edit and delete. The
// composer's OK stores and commits the draft before the composer closes, so nothing written is
// lost when the program ends right after; what cannot be stored keeps the composer open with
// the reason. No command touches the store while a refresh runs: its merge and its posts let
// the event queue run, and a commit or roll-back in their middle would take their work along.
class Drafts final {
public:
    Drafts(ClientSettings& settings, TCDM& cdm, ComposerHost& composer, Prompts& prompts, ActivityState& activity,
           SyncEngine& engine, SyncBoard& board);
    Q_DISABLE_COPY_MOVE(Drafts)

    // A reply to the message; runs while idle or while search results are shown, and comes back
    // to that state. reopened: what a stopped composer held, written instead of the message's subject.
    DraftResult ReplyToMessage(int selectedId, const std::optional<HeldComposition>& reopened = {});
    // A new theme; runs while idle.
    DraftResult AddTheme(const std::optional<HeldComposition>& reopened = {});
    // The subject and text of an unsent message; runs while idle. The page is rebuilt also when
    // the member cancels.
    DraftResult EditUnsentMessage(int id, const std::optional<HeldComposition>& reopened = {});
    // What a composer held when the program stopped without storing it: the member is asked
    // whether to open it again (for the same command when its message is still there, else as a
    // new theme) or to let it go. Runs while idle; NotAllowed when there is nothing to offer.
    DraftResult OfferRecovered();
    // The unsent message with every answer below it, all or nothing.
    DraftResult DeleteUnsentMessage(int id);

    // What the member is told when a command is refused while a refresh runs.
    [[nodiscard]] static QString RefreshRunningText();

private:
    [[nodiscard]] bool RefreshRunning() const;
    // The number the message just stored has on the page.
    [[nodiscard]] int OnPage(int id);
    // Why what was written cannot be stored now; empty when it can.
    [[nodiscard]] QString Refusal(const QString& subject, const QString& text) const;
    // The composer for the request, with what it holds kept in the recovery file while it is
    // open. True when the member confirmed; false when they cancelled or, with the outcome
    // Stopped in result, when the program stopped.
    bool Compose(ComposeRequest& request, DraftResult& result);
    [[nodiscard]] RecoveryFile Recovery() const;
    // Runs one store step and commits it; the reason in words when it failed.
    template <class Step>
    [[nodiscard]] QString StoreAndCommit(Step step);

    ClientSettings& settings_;
    TCDM& cdm_;
    ComposerHost& composer_;
    Prompts& prompts_;
    ActivityState& activity_;
    SyncEngine& engine_;
    SyncBoard& board_;
    DraftStore store_;
};

} // namespace brevanto
