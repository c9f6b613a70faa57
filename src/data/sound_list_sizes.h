#pragma once
// The limits of the system database's three sound lists (BGM, BGS, SE) and the cycling slot of their ten
// spare entries, as the scene controller keeps them.

#include <cstdint>

class Database;

struct SoundListSizes {
  // The number of the first spare entry of each list (its own entries come before it): the entry count
  // minus 10, so -11 for a missing list.
  int32_t soundListSizes[3] = {0, 0, 0};
  // The spare entry that registers the next file, 0-9, cycling.
  int32_t nextSpareSoundSlot[3] = {0, 0, 0};
  // Spare entries available: 10, fewer when the list is shorter, 0 when the database lacks the type.
  int32_t spareSoundSlots[3] = {0, 0, 0};

  // Entry number for the next file registered into list k (0 BGM, 1 BGS, 2 SE), advancing the slot; -1
  // when the list has no spare entries.
  int32_t TakeSpareEntry(int32_t k);
};

// Sets the limits from the system database's types 1-3 (after LoadDatabases appended the spare entries).
void SetSoundListSizes(SoundListSizes& sizes, const Database& systemDatabase);
