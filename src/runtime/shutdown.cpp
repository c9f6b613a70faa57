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
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/quit_signal.h"
#include "platform/system/launcher.h"
#include "runtime/debug_log.h"
#include "runtime/game_folder.h"
#include "runtime/out_of_memory_text.h"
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
// still ends), and the run then ends as any run that memory ended.
template <typename Step>
void EndStep(Step step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    gMemoryRefused = true;
  }
}

// A step that calls into the window, GL, audio, MIDI or font libraries: left out once memory was refused,
// where the library would need memory of its own to let go (the system reclaims it with the process).
template <typename Step>
void LibraryStep(Step step) {
  if (!gMemoryRefused) EndStep(step);
}

// The end of a run that memory ended: its text once, and the process ends at once with 1, no exit handler
// or destructor tearing a library down.
[[noreturn]] void EndWithoutMemory(int exitCode) {
  if (!gOutOfMemorySaid) platform::LogNotice(OutOfMemoryLine());
  gOutOfMemorySaid = true;
  platform::ExitProcessAtOnce(exitCode == 0 ? 1 : exitCode);
}

}  // namespace

void ShutdownAndExit(int exitCode) {
  LibraryStep([] {
    if (gDebugWindowOpen) CloseDebugWindow();
  });
  EndStep([] {
    gNetDownload.Abort();
    gNetDownload.JoinWorkers();
  });
  // A start that stopped before reading the player's settings must not replace them with defaults. With no
  // memory left the file is written from what its reading made ready. Written before the libraries' steps,
  // so that memory refused here spares them too.
  EndStep([] {
    if (!gZereIniRead) return;
    try {
      WriteZereIni(0, gSystem.frameSkipMode);
    } catch (const std::bad_alloc&) {
      WriteZereIniWithoutMemory(0, gSystem.frameSkipMode);
      throw;  // the run ends as one that memory ended
    }
  });
  EndStep([] { ReleasePreloadedArchives(); });
  LibraryStep([] {
    platform::DeleteMaskScreen();
    platform::DeleteAllImages();
  });
  LibraryStep([] { platform::DeleteAllFontHandles(); });
  LibraryStep([] { platform::DeleteAllSounds(); });
  LibraryStep([] {
    if (gMidiAvailable != 1) return;
    CreateMidiPlayer();
    ClearMidiList();
  });
  LibraryStep([] { ReleaseLiveGame(); });  // its pictures and interpreters hold images
  platform::SleepUs(100000);
  LibraryStep([] { RemoveGamePrivateFonts(); });
  LibraryStep([] { platform::PlatformQuit(); });
  // Ctrl+C or SIGTERM ends the run: no new instance starts in its place, nor after memory was refused.
  if (gRestartRequested && !platform::QuitSignal() && !gMemoryRefused) {
    EndStep([&exitCode] { exitCode = StartNextInstance(); });
  }
  if (gMemoryRefused) EndWithoutMemory(exitCode);
  platform::ExitProcess(exitCode);
}
