/*
 * Forwards the entry count query to the global system database.
 */
#include "data/system_database_lists.h"

#include "data/database.h"

int32_t GetSystemDatabaseEntryCount(int32_t type) { return gSystemDatabase.GetEntryCount(type); }
