#pragma once

#include <QString>

#include <optional>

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
    struct UnsentRow;

    void PostPassRows(PostPass pass, PostingResult& result);
    [[nodiscard]] std::optional<UnsentRow> ReadUnsentRow(qint32 id);
    [[nodiscard]] PostOutcome PostOneMessage(const UnsentRow& row, PostPass pass);
    void ShowPostingError(int localId, int code, const QString& refusal, const QString& subj, const QString& text);

    ClientSettings& settings_;
    TCDM& cdm_;
    UiHost& ui_;
    ActivityState& activity_;
    UnitInet& inet_;
    SyncBoard& board_;
    SyncStatus& status_;
};

} // namespace brevanto
