#include "runtime/shutdown.h"

#include "files/preload_archives.h"
#include "net/net_download.h"
#include "platform/audio/sound.h"
#include "platform/clock.h"
#include "platform/font/face_lookup.h"
#include "platform/font/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/mask.h"
#include "platform/hooks.h"
#include "platform/platform.h"
#include "runtime/debug_log.h"
#include "runtime/zere_ini.h"
#include "sound/midi_library.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"

void ShutdownAndExit(int exitCode) {
  if (gDebugWindowOpen) CloseDebugWindow();
  gNetDownload.Abort();
  gNetDownload.JoinWorkers();
  ReleasePreloadedArchives();
  platform::DeleteMaskScreen();
  platform::DeleteAllImages();
  platform::DeleteAllFontHandles();
  platform::DeleteAllSounds();
  if (gMidiAvailable == 1) {
    CreateMidiPlayer();
    ClearMidiList();
  }
  // A start that stopped before reading the player's settings must not replace them with defaults.
  if (gZereIniRead) WriteZereIni(0, gSystem.frameSkipMode);
  platform::SleepUs(100000);
  platform::RemovePrivateFonts();
  gPrivateFonts.clear();
  platform::PlatformQuit();
  platform::ExitProcess(exitCode);
}
