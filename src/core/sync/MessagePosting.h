#pragma once

#include <QString>

#include <optional>

namespace brevanto {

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

    // False when it did not run.
    bool PostUnsentMessages();

private:
    enum class PostPass { WithAnswers, Remaining };
    struct UnsentRow;

    void PostPassRows(PostPass pass);
    [[nodiscard]] std::optional<UnsentRow> ReadUnsentRow(qint32 id);
    void PostOneMessage(const UnsentRow& row, PostPass pass);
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
