#pragma once
// A complete copy of what a save file holds: map state, system state, variables, player with party,
// pictures, changeable database and input record. The save manager keeps one per save file.

#include "data/database.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "picture/picture_list.h"
#include "state/opaque_owner.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

class ReplayRecord;

class ZereSnapshot {
 public:
  // Fresh members; the input record starts with the current seed; the variables read this system.
  ZereSnapshot();
  // Member by member; the system state is copied by the moves too. The copy's variables read the copy's own
  // system (a moved-from snapshot may be gone).
  ZereSnapshot(const ZereSnapshot& other);
  ZereSnapshot(ZereSnapshot&& other) noexcept;
  ZereSnapshot& operator=(ZereSnapshot&& other) noexcept;
  ZereSnapshot& operator=(const ZereSnapshot&) = delete;

  // Fresh map, variables, player, system, pictures and database, as a missing or damaged file leaves it;
  // the input record stays.
  void Reset();
  // Reads the sections of the file in gSaveBuffer, from its position: into this snapshot, or with
  // `applyLive` into the live game (which is replaced first). Always true; a reader that ran past the end
  // leaves the buffer's overrun flag set.
  bool Load(bool applyLive);

  Zere_Map map;
  Zere_System system;
  Zere_Variables variables;
  Zere_Player player;
  PictureList pictures;
  Database database;
  OpaqueOwner<ReplayRecord> replay;

};

// The live game replaced by the sections in gSaveBuffer (the live half of ZereSnapshot::Load).
void LoadLiveGame();
