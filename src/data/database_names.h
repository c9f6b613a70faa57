#pragma once
// The name maps that turn type, entry and item names into numbers, per database code (0 changeable,
// 1 system, 2 user).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/name_map.h"

class Database;

constexpr int32_t DATABASE_CODE_CHANGEABLE = 0;
constexpr int32_t DATABASE_CODE_SYSTEM = 1;
constexpr int32_t DATABASE_CODE_USER = 2;
constexpr int32_t DATABASE_CODE_COUNT = 3;

using DatabaseNameMap = NameMap;

extern std::array<DatabaseNameMap, DATABASE_CODE_COUNT> gDatabaseTypeNameMaps;
extern std::array<std::vector<DatabaseNameMap>, DATABASE_CODE_COUNT> gDatabaseEntryNameMaps;
extern std::array<std::vector<DatabaseNameMap>, DATABASE_CODE_COUNT> gDatabaseItemNameMaps;

// The global database of a database code, or null for another code.
Database* DatabaseOfCode(int32_t code);

// Links a database to the three global databases.
void LinkDatabase(Database& db);
// Links each of the three global databases to all three.
void LinkGlobalDatabases();

// Links the three global databases to each other and rebuilds the three name maps of each. With duplicate
// names the lowest number wins.
void BuildDatabaseNameMaps();

// Keeps one entry-name map in step after `delta` entries were inserted (delta > 0) before `position` or
// removed (delta < 0) from `position` on; names of removed entries map to -1.
void ShiftDatabaseEntryNames(int32_t code, int32_t type, int32_t position, int32_t delta);
