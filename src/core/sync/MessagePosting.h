#pragma once

#include "core/store/MessageStore.h"

#include <QString>


namespace brevanto {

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

    // False when it did not run.
    bool PostUnsentMessages();

private:
    enum class PostPass { WithAnswers, Remaining };

    void PostPassRows(PostPass pass, UnitOfWork& run);
    void PostOneMessage(const UnsentMessage& row, PostPass pass, UnitOfWork& run);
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
