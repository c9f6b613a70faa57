// The save layer's and the save commands' ways into the runtime core and the save manager.

#include "interpreter/save_commands.h"
#include "runtime/input_acceptance.h"
#include "runtime/layer_hooks.h"
#include "runtime/replay_record.h"
#include "save/save_manager.h"
#include "save/save_runtime_hooks.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"

namespace {

// The entries are positional and must keep the order of the Ops members: copy into a new record,
// assign, clear by assigning a default record, delete. The delete pairs with the new used here and
// in newReplay.
const OpaqueOwner<ReplayRecord>::Ops kReplayOps{
    [](const ReplayRecord& from) { return new ReplayRecord(from); },
    [](ReplayRecord& to, const ReplayRecord& from) { to = from; },
    [](ReplayRecord& record) { record = ReplayRecord(); },
    [](ReplayRecord* record) { delete record; },
};

// Copies the given record into gReplay, so playback does not depend on how long the caller keeps
// its own; null starts from a blank record. The end request is cleared so that one left from an
// earlier replay does not carry over.
void StartReplay(const ReplayRecord* record) {
  gReplay = record ? *record : ReplayRecord();
  gReplayMode = 1;
  gReplayEndRequest = 0;
}

}  // namespace

// Only stores functions: the lambdas capture nothing and reach gSystem, gReplay and gSaveManager
// when they are called, so calling this again puts back the same functions.
void InstallSaveHooks() {
  SaveRuntimeHooks& r = gSaveRuntimeHooks;
  r.saveSystem = [](const Zere_System& system, SaveBuffer& buffer) { system.Save(buffer); };
  r.loadSystem = [](Zere_System& system, SaveBuffer& buffer) { return system.Load(buffer); };
  r.replayMode = [] { return gReplayMode != 0; };
  r.newReplay = [](OpaqueOwner<ReplayRecord>& owner) { owner.Reset(new ReplayRecord(), &kReplayOps); };
  r.readReplay = [](ReplayRecord& record, SaveBuffer& buffer) { return record.Read(buffer); };
  // Reads straight into the live gReplay, where readReplay fills the record it is handed.
  r.readLiveReplay = [](SaveBuffer& buffer) { return gReplay.Read(buffer); };
  r.startReplay = &StartReplay;
  r.createWorkScreens = [] { gSceneController.CreateWorkScreens(); };
  r.restoreInputAcceptance = [] { RestoreInputAcceptance(gSystem); };

  SaveCommandHooks& c = gSaveCommandHooks;
  c.flushPendingWrites = [] { return gSaveManager.FlushPendingWrites(); };
  c.save = [](int32_t slot, const std::string& name) {
    // Must run before the write, since what it puts into gSystem can reach the file only if it is
    // there first.
    StoreInputAcceptance(gSystem);
    return gSaveManager.SaveToFile(slot, name);
  };
  c.load = [](int32_t slot, bool live, bool replay, const std::string& name) {
    return gSaveManager.LoadFile(slot, live, replay, name);
  };
  c.readValue = [](int32_t slot, int32_t id, const std::string& name) {
    return gSaveManager.ReadValueFromFile(slot, id, name);
  };
  c.readString = [](int32_t slot, int32_t id, const std::string& name) {
    return gSaveManager.ReadStringFromFile(slot, id, name);
  };
  c.writeValue = [](int32_t slot, int32_t id, int32_t value, const std::string& name) {
    gSaveManager.WriteValueToFile(slot, id, value, name);
  };
  c.writeString = [](int32_t slot, int32_t id, const std::string& text, const std::string& name) {
    gSaveManager.WriteStringToFile(slot, id, text, name);
  };
}
