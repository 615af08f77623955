#pragma once

#include <QString>

#include <vector>

namespace brevanto {

class TCDM;

// One logged change of a message row: the row with that number must be read again.
struct LoggedChange final {
    qint64 Seq = 0;
    int MessageId = 0;
};

// The database's side of the search index: a trigger logs the number of every message whose
// searchable fields (number, theme, author, date, subject, text) are inserted, changed or
// deleted, in the same transaction as the change, so whoever writes MESSAGES is covered and a
// rolled-back change leaves no entry. A stamp made once names the database.
class SearchChangeLog final {
public:
    explicit SearchChangeLog(TCDM& cdm);

    // Creates the log, its trigger and the stamp when missing, committing; true when it had to.
    bool Ensure();
    [[nodiscard]] QString Stamp();
    // The number of the latest entry ever made, kept or trimmed.
    [[nodiscard]] qint64 LastSeq();
    // Entries after seq, oldest first.
    [[nodiscard]] std::vector<LoggedChange> Since(qint64 seq);
    // Every message number still in the log.
    [[nodiscard]] std::vector<int> LoggedIds();
    // Drops entries up to seq; left for the next commit.
    void Trim(qint64 seq);

private:
    TCDM& cdm_;
};

} // namespace brevanto
