#pragma once
// Loading the three global databases, and the shape of the changeable database as its files give it.

#include <cstdint>
#include <vector>

// Extra entries appended to each of the system database's sound lists (types 1 BGM, 2 BGS, 3 SE), into which
// the sound code registers files by name.
constexpr int32_t SPARE_SOUND_ENTRIES = 10;
constexpr int32_t FIRST_SOUND_LIST_TYPE = 1;
constexpr int32_t SOUND_LIST_COUNT = 3;

// The changeable database as last loaded from its files.
extern std::vector<int32_t> gChangeableDbEntryCounts;
extern std::vector<std::vector<int32_t>> gChangeableDbItemClasses;   // kind / 1000 of each item
extern std::vector<std::vector<int32_t>> gChangeableDbItemDefaults;  // item default of each item
// The version byte and text encoding of "BasicData/CDataBase.dat" as loaded; its ".project" is read again
// with them when a save is loaded.
extern int32_t gChangeableDbFileVersion;
extern bool gChangeableDbUtf8;

// Resets and loads the system and user databases (appending the spare sound entries) and, unless
// `systemAndUserOnly`, the changeable database with its shape lists.
void LoadDatabases(bool systemAndUserOnly);
