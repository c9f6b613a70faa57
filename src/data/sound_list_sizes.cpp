#include "data/sound_list_sizes.h"

#include <algorithm>

#include "data/database.h"
#include "data/database_load.h"
#include "runtime/scene_controller.h"

void SetSoundListSizes(SoundListSizes& sizes, const Database& systemDatabase) {
  for (int32_t k = 0; k < SOUND_LIST_COUNT; ++k) {
    const int32_t count = systemDatabase.GetEntryCount(FIRST_SOUND_LIST_TYPE + k);
    // A missing type has no spare entries at all, so nothing is ever registered into it.
    const int32_t size = std::max(count - SPARE_SOUND_ENTRIES, 0);
    sizes.soundListSizes[k] = size;
    sizes.spareSoundSlots[k] = std::max(count - size, 0);
    sizes.nextSpareSoundSlot[k] = 0;
  }
}

int32_t SoundListSizes::TakeSpareEntry(int32_t k) {
  if (k < 0 || k >= SOUND_LIST_COUNT || spareSoundSlots[k] <= 0) return -1;
  const int32_t slot = nextSpareSoundSlot[k] % spareSoundSlots[k];
  nextSpareSoundSlot[k] = (slot + 1) % spareSoundSlots[k];
  return soundListSizes[k] + slot;
}

// The scene controller keeps the first spare entry of each list; a missing list starts at 0 and has no
// entries, so nothing below it is ever addressed.
void SceneController::SetSoundListSizes() {
  SoundListSizes sizes;
  ::SetSoundListSizes(sizes, gSystemDatabase);
  for (int32_t k = 0; k < SOUND_LIST_COUNT; ++k) {
    soundListSpareStart[size_t(k)] = sizes.soundListSizes[k];
    nextSpareSound[size_t(k)] = 0;
  }
}
