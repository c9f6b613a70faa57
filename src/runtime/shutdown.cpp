#include "runtime/shutdown.h"

#include <new>

#include "files/error_log.h"
#include "files/held_folder.h"
#include "files/preload_archives.h"
#include "interpreter/game_interpreters.h"
#include "map/zere_map.h"
#include "net/net_download.h"
#include "picture/picture_list.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/font/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mask.h"
#include "platform/hooks.h"
#include "platform/platform.h"
#include "platform/quit_signal.h"
#include "platform/system/launcher.h"
#include "runtime/debug_log.h"
#include "runtime/game_folder.h"
#include "runtime/zere_ini.h"
#include "save/save_manager.h"
#include "sound/midi_library.h"
#include "state/program_end.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/private_fonts.h"

namespace {

// The restart's last step: this run's arguments to a new instance (no shell), in the game folder this run
// holds: the new instance inherits its descriptor and is named it through /proc, never the folder's path,
// which may lead elsewhere by now. The player's spelling of the folder goes with it, so that the links a
// game's files make with that spelling read the same in the new instance.
int StartNextInstance() {
  gRestartRequested = false;
  const int held = GameFolderDescriptor();
  const std::vector<std::string> args =
      held < 0 ? gCommandLineTokens
               : WithGameFolder(gCommandLineTokens, "/proc/self/fd/" + std::to_string(held));
  if (platform::StartNewInstance(args, held, held < 0 ? std::string() : GameFolderAsGiven())) return 0;
  AppendErrorLog("Restart: the runtime could not be started again.");
  return 1;
}

// The live game goes while everything it uses is still there, not among the static destructors at exit,
// whose order across files is not fixed: an interpreter with an open text input still stores its base text
// into the variables and deletes the input, and the snapshot images are deleted before the kit ends.
void ReleaseLiveGame() {
  ReleaseGameInterpreters();
  gMap.Reset();
  gPictures.Clear(true);
  gSaveManager.snapshots.clear();  // copies of the game state, their interpreters with them
  gSystem = Zere_System();
}

// Runs one step of the end. A step that finds no memory is left there (the others still run and the process
// still ends), and the run then ends with 1 as any run that memory ended.
template <typename Step>
void EndStep(int& exitCode, Step step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    if (exitCode == 0) exitCode = 1;
  }
}

}  // namespace

void ShutdownAndExit(int exitCode) {
  EndStep(exitCode, [] {
    if (gDebugWindowOpen) CloseDebugWindow();
  });
  EndStep(exitCode, [] {
    gNetDownload.Abort();
    gNetDownload.JoinWorkers();
  });
  EndStep(exitCode, [] { ReleasePreloadedArchives(); });
  EndStep(exitCode, [] {
    platform::DeleteMaskScreen();
    platform::DeleteAllImages();
  });
  EndStep(exitCode, [] { platform::DeleteAllFontHandles(); });
  EndStep(exitCode, [] { platform::DeleteAllSounds(); });
  EndStep(exitCode, [] {
    if (gMidiAvailable != 1) return;
    CreateMidiPlayer();
    ClearMidiList();
  });
  // A start that stopped before reading the player's settings must not replace them with defaults. With no
  // memory left the file is written from what its reading made ready.
  EndStep(exitCode, [] {
    if (!gZereIniRead) return;
    try {
      WriteZereIni(0, gSystem.frameSkipMode);
    } catch (const std::bad_alloc&) {
      WriteZereIniWithoutMemory(0, gSystem.frameSkipMode);
      throw;  // the run ends as one that memory ended
    }
  });
  EndStep(exitCode, [] { ReleaseLiveGame(); });
  platform::SleepUs(100000);
  EndStep(exitCode, [] { RemoveGamePrivateFonts(); });
  EndStep(exitCode, [] { platform::PlatformQuit(); });
  // Ctrl+C or SIGTERM ends the run: no new instance starts in its place.
  if (gRestartRequested && !platform::QuitSignal()) {
    EndStep(exitCode, [&exitCode] { exitCode = StartNextInstance(); });
  }
  platform::ExitProcess(exitCode);
}
