// GetObjectDatabaseTable: a table of the object database that the simulator's
// folder holds, by name; a null table when there is no folder, no database
// or no such table, so callers treat a missing database as an empty one.
#pragma once

#include "common/engine/resource/Quickdata.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

template <class T>
ERQTable<T> GetObjectDatabaseTable(const char* name)
{
    ERQTable<T> table;
    const ObjectFolder* const folder = GetObjectFolder();
    const ERQuickdata* const database = folder ? folder->GetObjectsDatabase() : nullptr;
    if (!database || !database->GetTable(name, &table)) return ERQTable<T>();
    return table;
}
