#pragma once

namespace brevanto {

class TCDM;

// Databases made before the synchronisation kept state of its own lack MISSED_MESSAGES,
// UNANSWERED_POSTS and UNANSWERED_BOOKMARKS: adds each that is missing, committing after each one. The stored schema
// version stays as it is, since the tables are only added and earlier clients never read them.
// A database that cannot take them (read-only, no rights) is left as it is: the stores that use
// them then do nothing. Run right after the database is opened, before any other work.
void AddMissingSyncTables(TCDM& cdm);

// Whether the database holds a table of that (upper-case) name.
[[nodiscard]] bool HasTable(TCDM& cdm, const char* name);

} // namespace brevanto
