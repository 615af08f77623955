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

// The database's side of the search index, defined in the schema script: a trigger logs the
// number of every message whose searchable fields (number, theme, author, date, subject, text)
// are inserted, changed or deleted, in the same transaction as the change, so whoever writes
// MESSAGES is covered and a rolled-back change leaves no entry. The numbers come from a sequence,
// which ignores transactions: an entry may commit after a newer one. A stamp names the database,
// made anew whenever the log starts (again).
class SearchChangeLog final {
public:
    explicit SearchChangeLog(TCDM& cdm);

    // Makes the log's trigger, and what else the database lacks, when it is missing (see
    // SchemaUpgrade), committing; true when it had to. Throws what fails.
    bool Ensure();
    [[nodiscard]] QString Stamp();
    // The number of the latest entry ever made, kept or trimmed.
    [[nodiscard]] qint64 LastSeq();
    // Every entry the shared transaction sees (the committed ones and its own), oldest first.
    [[nodiscard]] std::vector<LoggedChange> Entries();
    // Drops these entries where they are committed, in a transaction of its own committed at
    // once, whatever the shared transaction holds; entries still uncommitted stay.
    void Trim(const std::vector<LoggedChange>& applied);

private:
    TCDM& cdm_;
};

} // namespace brevanto
