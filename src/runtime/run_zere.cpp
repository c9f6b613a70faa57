#include "runtime/run_zere.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/window.h"
#include "runtime/game_folder.h"

namespace {

constexpr int kFrameMs = 16;

}  // namespace

int RunZere(const std::vector<std::string>& args, const RunOptions& options) {
  const std::string gameFolder = FindGameFolder(args, platform::GetExecutableFolder());
  platform::PlatformConfig config;
  config.title = "Zere";
  config.hidden = options.hiddenWindow;
  if (!platform::PlatformInit(config)) {
    std::fprintf(stderr, "zere: cannot start: %s\n", platform::LastPlatformError().c_str());
    return 1;
  }
  // The empty frame loop: clear, flip, pace, until the window closes.
  for (int pass = 0; platform::ProcessMessages(); ++pass) {
    platform::ClearBackBuffer();
    if (options.onPass && !options.onPass(pass)) break;
    platform::FlipScreen();
    if (!platform::WaitMs(kFrameMs)) break;
  }
  platform::PlatformQuit();
  (void)gameFolder;
  return 0;
}
