/*
 * Puts the state library's globals back to their start values. Plain globals go first, because the
 * records built afterwards read them in their constructors.
 */
#include "state/game_state.h"

#include "messages/translate.h"
#include "state/bound_drops.h"
#include "state/data_version.h"
#include "state/debug_log_text.h"
#include "state/input_state.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"

void ResetGameState() {
  ResetStartupGlobals();
  ResetZereIniSettings();
  // Must precede the new SceneController, whose constructor derives legacyTextLayout from it:
  // 10000 gives 0.
  gDataVersion = DATA_VERSION_BEFORE_LOAD;
  gLanguage = 1;
  gInput = InputState{};
  gDebugLog.clear();
  gDebugWindowOpen = gDebugWindowRefresh = 0;
  // The fresh records read the screen size and settings just reset.
  gSystem = Zere_System();
  gSceneController = SceneController();
  gCommandSteps = 0;
  gTitleReturnCode = 0;
  gEndedByError = false;
  gMemoryRefused = gOutOfMemorySaid = false;
  gPictureQueueDropLogged = false;
}
