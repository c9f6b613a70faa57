#pragma once
// Entry counts of the system database's lists (type 1 BGM, 2 BGS, 3 SE ...), as the save writers need them.

#include <cstdint>

// The number of entries of a system-database type; -1 when the database lacks the type.
int32_t GetSystemDatabaseEntryCount(int32_t type);
