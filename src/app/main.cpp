#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/display_named.h"
#include "runtime/run_zere.h"
#include "runtime/shutdown.h"

namespace {

constexpr char kUsage[] =
    "Usage: zere [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window]\n"
    "Plays the game in GAME_FOLDER, the folder that holds the game's Data folder (or Data.tarv) and\n"
    "Zere.ini; without one, the game in the folder of the zere program.\n"
    "  -f FOLDER         read the game's data from FOLDER, inside the game folder, instead of Data\n"
    "  Test_Of_Main      test play: variable and picture viewers, reload keys, debug window on F3\n"
    "  Use_Debug_Window  open the debug window at start-up\n"
    "  --help            print this text\n";

// Without a display the game would run unseen until it is killed.
constexpr char kNoDisplay[] =
    "zere: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so the game cannot be shown.\n"
    "zere: to run a game without a display, use the headless driver zere-driver (see README.md).\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (platform::NoDisplayToShowOn()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  // A start-up that stopped with a message ends with code 1, not 0, so scripts can tell it from a game
  // that ran and ended.
  ShutdownAndExit(RunZere(args) == 0 ? 0 : 1);
}
