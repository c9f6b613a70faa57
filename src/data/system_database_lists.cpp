#include "data/system_database_lists.h"

// No system database is loaded yet: every type counts as missing.
int32_t GetSystemDatabaseEntryCount(int32_t) { return -1; }
