#include "runtime/run_zere.h"

#include <memory>
#include <new>

#include "files/image_cache.h"
#include "messages/translate.h"
#include "picture/mask_screen.h"
#include "picture/picture_list.h"
#include "platform/audio/sound.h"
#include "platform/display/display.h"
#include "platform/font/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "platform/hooks.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "runtime/graphics_recreation.h"
#include "runtime/out_of_memory_text.h"
#include "runtime/play_scene.h"
#include "runtime/runtime_error.h"
#include "runtime/startup.h"
#include "runtime/title_restart.h"
#include "save/save_manager.h"
#include "state/error_report.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"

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

// Gives back what the run can make again, each part on its own (a part that cannot be given back leaves the
// others to go): every glyph, every image (pictures, the image cache's, the map's sprites, the work
// screens), the mask screen and every sound. The report that follows draws on the back buffer.
void ReleaseRemakeableMemory() {
  constexpr void (*kParts[])() = {
      [] { platform::SetDrawTarget(platform::BACK_BUFFER); },
      [] { gFontCache.Clear(); },
      [] { platform::DeleteAllFontHandlesAndGlyphs(); },  // first: glyphs gathered for drawing go with it
      [] { gImageCache.Clear(); },
      [] { gPictures.Clear(true); },
      [] { ClearMaskScreen(); },
      [] { platform::DeleteAllImages(); },
      [] { platform::DeleteAllSounds(); },
  };
  for (void (*part)() : kParts) {
    try {
      part();
    } catch (const std::bad_alloc&) {
    }
  }
}

// A refused allocation that reached the run ends it, without needing new memory: what can be made again is
// given back, then during play the report says so (pending save writes flushed first); while start-up or
// the title restart runs, where the report is silent, a box does. A box that cannot be made for want of
// memory leaves the text on standard error.
void EndOutOfMemory() {
  ReleaseRemakeableMemory();
  const std::string& made = OutOfMemoryText();
  try {
    const std::string fixed(made.empty() ? OutOfMemoryLine() : std::string_view());
    const std::string& text = made.empty() ? fixed : made;
    if (!ReportOutOfMemory(text)) platform::ShowMessageBox(TranslateText(u"エラー"), text);
  } catch (const std::bad_alloc&) {
    platform::LogNotice(OutOfMemoryLine());  // writes without allocating
  }
  gSceneController.sceneState = SCENE_QUIT;
  gEndedByError = true;
  gMemoryRefused = gOutOfMemorySaid = true;
}

}  // namespace

bool RunPassHook() {
  const int pass = gPassCount++;
  return !gActiveOptions || !gActiveOptions->onPass || gActiveOptions->onPass(pass);
}

int RunZere(const std::vector<std::string>& args, const RunOptions& options) {
  RunState state;
  std::unique_ptr<PlayScene> scene;  // large; lives until the main loop ends, and through a report of its end
  try {
    MakeOutOfMemoryText();
    state.tokens = args;
    state.hiddenWindow = options.hiddenWindow;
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
  try {
    gSaveManager.FlushPendingWrites();
  } catch (const std::bad_alloc&) {  // the files not written stay as they were
    gEndedByError = gMemoryRefused = true;
  }
  return gEndedByError ? -1 : 0;
}
