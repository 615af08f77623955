#pragma once

#include <QStringList>

namespace brevanto {

class TCDM;

// Brings an opened database up to the schema script, the one definition of new and older
// databases alike. Every object of the script the database lacks is made, in the script's order,
// committing after each one: the database applies a definition at commit, and the next may build
// on it. Triggers are made switched off, and a trigger of the script found switched off counts as
// missing. Then, in one transaction, the statements that belong to the objects made run (the
// board's tables are filled from MESSAGES, the search log gets a new stamp) and their triggers are
// switched on, so that what they keep is either in step or not used. The stored schema version
// stays as it is: objects are only added, and earlier clients never read them.
// Returns the names of the objects made or switched on. Fails with DbError when one cannot be
// made; what was made before stays, and the next call goes on from there.
QStringList AddMissingObjects(TCDM& cdm);

// The same right after a database is opened, before any other work. A database that cannot take
// the objects (read-only, no rights to define them) is left as it is: the stores that use them
// then do without. True when the database holds every object.
bool UpgradeSchema(TCDM& cdm);

} // namespace brevanto
