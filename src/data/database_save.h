#pragma once
// The changeable database's block in a save file: the tag 'o', the type count and one type block per type
// (the ".dat" type record in its -2 layout, texts always UTF-8), written and read through gSaveBuffer.

#include <cstdint>

class Database;

constexpr uint8_t CHANGEABLE_DB_SAVE_TAG = 0x6F;

// Writes the block of `db` into gSaveBuffer (the measure and the write pass alike). Entries with fewer
// cells than their type's items are grown first, so the block always matches the item kinds.
void SaveChangeableDb(Database& db);

// Reads the block at gSaveBuffer's position into `target`, reads the definitions of "BasicData/CDataBase"
// again with the version byte and encoding that LoadDatabases recorded, and brings the types up to the
// game's current layout (types the save lacks, items added since). A short block sets the buffer's overrun
// flag and leaves the types read so far.
void LoadChangeableDbFromSave(Database& target);
