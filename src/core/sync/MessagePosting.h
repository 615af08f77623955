#pragma once

#include "core/store/MessageStore.h"
#include "core/store/MissedMessages.h"
#include "core/store/SettingsRow.h"
#include "core/store/UnansweredPosts.h"

#include <QHash>
#include <QString>

#include <optional>

namespace brevanto {

// What a posting run did. Accepted posts are stored under the server's numbers; refused ones
// were shown to the member.
struct PostingResult final {
    bool Ran = false;
    int Accepted = 0;   // the downloaded copies of posts whose answer was lost included
    int Refused = 0;
    int Unanswered = 0; // sent, answer lost: not posted again before a download shows the server's copy
};

struct ClientSettings;
struct SyncContext;
class ActivityState;
class SyncBoard;
class SyncStatus;
class TCDM;
class UiHost;
class UnitInet;
class UnitOfWork;

// Posts the messages written offline, answers to other unsent ones first, and renumbers each
// accepted one to the server's number. A refusal is shown to the member, who may delete the message.
// A post is sent once: when its answer is lost the message stays unsent and marked, and it is
// posted again only after a download has shown that the server does not hold it; an answer waits
// while its parent is unsent.
class MessagePosting final {
public:
    explicit MessagePosting(const SyncContext& context);

    // Does not run for an outdated client or while other work holds the window.
    PostingResult PostUnsentMessages();

    // After a download: a post whose answer was lost and whose copy came down takes that copy's
    // number instead of going again. With downloadCompleted (a download merged to its end, with
    // no missed message above the post), a post without a copy is left to go at the next refresh.
    // Returns the number of copies taken.
    int SettleUnansweredPosts(bool downloadCompleted);

    // The server's number of a message posted (or whose copy was taken) since the posts of the
    // current refresh began; nothing when it kept its number.
    [[nodiscard]] std::optional<int> PostedAs(int localId) const;

private:
    enum class PostPass { WithAnswers, Remaining };
    enum class PostOutcome { Accepted, Refused, Unanswered, Waiting };

    int SettleUnanswered(bool downloadCompleted);
    void AdoptTwin(const UnsentMessage& row, qint32 serverId);
    void PostPassRows(PostPass pass, UnitOfWork& run, PostingResult& result);
    [[nodiscard]] PostOutcome PostOneMessage(const UnsentMessage& row, UnitOfWork& run);
    // True when the member chose to delete the refused message.
    [[nodiscard]] bool ShowPostingError(int code, const QString& refusal, const QString& subj, const QString& text);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    SyncBoard& board_;
    SyncStatus& status_;
    MessageStore messages_;
    UnansweredPosts unanswered_;
    MissedMessages missed_;
    SettingsRow settingsRow_;
    QHash<int, int> postedAs_;
};

} // namespace brevanto
