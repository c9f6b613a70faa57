#include "runtime/run_zere.h"

#include <memory>
#include <new>

#include "messages/translate.h"
#include "platform/display/display.h"
#include "platform/hooks.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "runtime/graphics_recreation.h"
#include "runtime/play_scene.h"
#include "runtime/startup.h"
#include "runtime/title_restart.h"
#include "save/save_manager.h"
#include "state/error_report.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"

namespace {

const RunOptions* gActiveOptions = nullptr;
int gPassCount = 0;

// Calls the handler of the scene state until it asks for the title or the end. True: back to the title.
bool RunScene(PlayScene& scene) {
  while (platform::ProcessMessages()) {
    const int32_t state = gSceneController.sceneState;
    if (state == SCENE_TITLE || state == SCENE_PLAY) (scene.*scene.sceneHandlers[size_t(state)])();
    if (gSceneController.sceneState == SCENE_TITLE) {
      gSceneController.stateReplaced = 1;
      return true;
    }
    if (gSceneController.sceneState == SCENE_QUIT) return false;
  }
  return false;
}

// A refused allocation that reached the run ends it: during play the report says so (pending save writes
// flushed first); while start-up or the title restart runs, where the report is silent, a box does.
void EndOutOfMemory() {
  const std::string text = TranslateText(u"メモリが足りなくなったため、ゲームを終了します。");
  if (!ReportRuntimeError(text, "", "")) platform::ShowMessageBox(TranslateText(u"エラー"), text);
  gSceneController.sceneState = SCENE_QUIT;
  gEndedByError = true;
}

}  // namespace

bool RunPassHook() {
  const int pass = gPassCount++;
  return !gActiveOptions || !gActiveOptions->onPass || gActiveOptions->onPass(pass);
}

int RunZere(const std::vector<std::string>& args, const RunOptions& options) {
  RunState state;
  state.tokens = args;
  state.hiddenWindow = options.hiddenWindow;
  std::unique_ptr<PlayScene> scene;  // large; lives until the main loop ends, and through a report of its end
  try {
    if (!RunStartUp(state)) return -1;
    gActiveOptions = &options;
    gPassCount = 0;
    scene = std::make_unique<PlayScene>();
    state.scene = scene.get();
    platform::SetDeviceRestoredHook(&RestoreGraphics);  // its steps reach the scene's windows
    if (gTestPlay == 1) platform::LogLine(TranslateText(u"タイトル処理開始\n"));
    bool started = false;
    do {
      RunTitleRestart(state);
      if (!started && options.onStarted) options.onStarted();
      started = true;
    } while (RunScene(*scene));
  } catch (const std::bad_alloc&) {
    EndOutOfMemory();
  }
  platform::SetDeviceRestoredHook(nullptr);
  state.scene = nullptr;
  scene.reset();
  gActiveOptions = nullptr;
  gSaveManager.FlushPendingWrites();
  return gEndedByError ? -1 : 0;
}
