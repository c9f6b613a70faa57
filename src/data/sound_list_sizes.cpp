#include "data/sound_list_sizes.h"

#include <algorithm>

#include "data/database.h"
#include "data/database_load.h"
#include "state/scene_controller.h"

void SetSoundListSizes(SoundListSizes& sizes, const Database& systemDatabase) {
  for (int32_t k = 0; k < SOUND_LIST_COUNT; ++k) {
    // A missing type counts -1 entries, so its size is -11 and it has no spare entries to register into.
    const int32_t count = systemDatabase.GetEntryCount(FIRST_SOUND_LIST_TYPE + k);
    sizes.soundListSizes[k] = count - SPARE_SOUND_ENTRIES;
    sizes.spareSoundSlots[k] = std::max(count - std::max(sizes.soundListSizes[k], 0), 0);
    sizes.nextSpareSoundSlot[k] = 0;
  }
}

int32_t SoundListSizes::TakeSpareEntry(int32_t k) {
  if (k < 0 || k >= SOUND_LIST_COUNT || spareSoundSlots[k] <= 0) return -1;
  const int32_t slot = nextSpareSoundSlot[k] % spareSoundSlots[k];
  nextSpareSoundSlot[k] = (slot + 1) % spareSoundSlots[k];
  return std::max(soundListSizes[k], 0) + slot;
}

// The scene controller keeps the first spare entry of each list, -11 for a missing list; its readers
// register nothing into a list whose spare start is negative.
void SceneController::SetSoundListSizes() {
  SoundListSizes sizes;
  ::SetSoundListSizes(sizes, gSystemDatabase);
  for (int32_t k = 0; k < SOUND_LIST_COUNT; ++k) {
    soundListSpareStart[size_t(k)] = sizes.soundListSizes[k];
    nextSpareSound[size_t(k)] = 0;
  }
}
