#pragma once

#include "core/store/MessageStore.h"

#include <QString>


namespace brevanto {

// What a posting run did. Accepted posts are stored under the server's numbers; refused ones
// were shown to the member.
struct PostingResult final {
    bool Ran = false;
    int Accepted = 0;
    int Refused = 0;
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
class MessagePosting final {
public:
    explicit MessagePosting(const SyncContext& context);

    // Does not run for an outdated client or while other work holds the window.
    PostingResult PostUnsentMessages();

private:
    enum class PostPass { WithAnswers, Remaining };
    enum class PostOutcome { Accepted, Refused, Unanswered };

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
};

} // namespace brevanto
