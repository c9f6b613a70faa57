#pragma once
// What a save or a load needs of the runtime core above this layer (the system state's saved block, the
// input record, the transition work screens, the input-acceptance flags); the runtime installs these at
// start-up. Unset hooks do nothing.

#include "state/opaque_owner.h"

class ReplayRecord;
class SaveBuffer;
class Zere_System;

struct SaveRuntimeHooks {
  // The saved block of the system state (Zere_System::Save and Load).
  void (*saveSystem)(const Zere_System& system, SaveBuffer& buffer) = nullptr;
  bool (*loadSystem)(Zere_System& system, SaveBuffer& buffer) = nullptr;
  // True while a recorded input replay plays (saving then does nothing).
  bool (*replayMode)() = nullptr;
  // Gives the owner a new input record whose first entry is the current random seed.
  void (*newReplay)(OpaqueOwner<ReplayRecord>& owner) = nullptr;
  // Reads the replay section into the record; false at the first field past the end.
  bool (*readReplay)(ReplayRecord& record, SaveBuffer& buffer) = nullptr;
  // The same into the live input record.
  bool (*readLiveReplay)(SaveBuffer& buffer) = nullptr;
  // Restart from the title with the record played back.
  void (*startReplay)(const ReplayRecord* record) = nullptr;
  // Recreates the transition work screens after every image was deleted.
  void (*createWorkScreens)() = nullptr;
  // Copies the input-acceptance flags kept in gSystem into the live input state.
  void (*restoreInputAcceptance)() = nullptr;
};

extern SaveRuntimeHooks gSaveRuntimeHooks;

// The system state's block through the hooks (nothing, or a failed read, without them).
void SaveSystemState(const Zere_System& system);
bool LoadSystemState(Zere_System& system);
