/*
 * Fills the global hooks through which lower layers call code they do not include themselves. The
 * small lambdas capture nothing and read gMap, gSystem and the current event globals when they are
 * called, so they report the state of that moment and not that of the installation.
 */
#include "runtime/layer_hooks.h"

#include "files/saved_text_upgrade.h"
#include "runtime/shutdown.h"
#include "runtime/system_value_sources.h"
#include "state/error_report.h"
#include "state/program_end.h"
#include "state/zere_system.h"
#include "interpreter/event_location.h"
#include "interpreter/map_event_interpreters.h"
#include "interpreter/parallel_event_entry.h"
#include "map/backdrop_layer.h"
#include "interpreter/zere_interpreter.h"
#include "map/map_character_fields.h"
#include "map/zere_map.h"
#include "picture/picture_context.h"
#include "picture/picture_image_reload.h"
#include "picture/picture_queue.h"
#include "picture/picture_show.h"
#include "picture/picture_text.h"
#include "sound/sound_manager.h"
#include "text/compiled_text_upgrade.h"
#include "text/decompile_text.h"
#include "text/picture_text_source.h"
#include "text/window_hooks.h"

void InstallLayerHooks() {
  gSavedTextUpgrade = &UpgradeCompiledText;
  gPictureTextSource = &GetPictureText;
  gBackdropTextDecompiler = [](const std::string& text) { return DecompileText(text); };
  gPictureExecutionPointSource = [] {
    return PictureExecutionPoint{gMap.mapId, gCurrentMapEventId, gCurrentCommonEventId, gCurrentLine};
  };
  gPictureDisplayOriginSource = [](int32_t& x, int32_t& y) { x = gMap.displayX, y = gMap.displayY; };
  gPictureMapLoopSource = [] {
    // The loop settings are reduced to flags here; any nonzero value counts as looping.
    return PictureMapLoop{gMap.loopsX != 0, gMap.loopsY != 0, gMap.GetWidth(), gMap.GetHeight()};
  };
  gPictureSnapshotTaker = [](int kind) { return gSystem.TakeScreenSnapshot(kind); };
  gQueuedShowRunner = &RunQueuedShow;
  gRemakeSnapshotImages = [] { gSystem.TakeScreenSnapshot(99); };
  RegisterMapCharacterFields();
  gParallelEntryUpdate = &UpdateParallelEntry;
  InstallMapEventInterpreters();
  SetEventLocationSource(&FormatEventLocation);
  gProgramEnd = &ShutdownAndExit;
  InstallSystemValueSources();
  InstallSaveHooks();
  // A negative slot means there is no branch result to store; the interpreter stops waiting in
  // either case. The waiter is used without a check, so callers must pass a valid one.
  gReleaseWindowWaiter = [](Zere_Interpreter* waiter, int32_t slot, int32_t value) {
    if (slot >= 0) waiter->SetBranchSlot(slot, value);
    waiter->waitingForWindow = 0;
  };
  gPlayWindowSe = [](int32_t id) { PlaySystemSe(id); };
}
