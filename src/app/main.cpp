#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/display/display_named.h"
#include "platform/program_main.h"
#include "platform/quit_signal.h"
#include "platform/system/freed_memory.h"
#include "platform/usage.h"
#include "runtime/run_zere.h"
#include "runtime/shutdown.h"

namespace {

constexpr platform::ProgramUsage kUsage = {
    "zere",
    "Usage: zere [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window]\n"
    "Plays the game in GAME_FOLDER, the folder that holds the game's Data folder (or Data.tarv) and\n"
    "Zere.ini; without one, the game in the folder of the zere program. A folder whose name starts with "
    "\"-\"\n"
    "is given as ./-name.\n"
    "  -f FOLDER         read the game's data from FOLDER, inside the game folder, instead of Data\n"
    "  Test_Of_Main      test play: variable and picture viewers, reload keys, debug window on F3\n"
    "  Use_Debug_Window  open the debug window at start-up\n"
    "  -h, --help        print this text\n"
    "  --version         print the version\n"};

// Without a display the game would run unseen until it is killed.
constexpr char kNoDisplay[] =
    "zere: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so the game cannot be shown.\n";
constexpr char kUseTheDriver[] =
    "zere: to run a game without a display, use the headless driver zere-driver (see README.md).\n";

// Answers the words that ask the program itself (help, version) and refuses unknown options, before anything
// starts. The folder after "-f" is the data folder's name, whatever it starts with.
void AnswerProgramWords(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-f") {
      ++i;
      continue;
    }
    if (args[i] == "--version") {
      std::puts("zere " ZERE_VERSION_STRING);
      std::exit(0);
    }
    platform::AnswerOptionWord(kUsage, args[i]);
  }
}

int Main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  AnswerProgramWords(args);
  if (platform::NoDisplayToShowOn()) {
    std::fprintf(stderr, "%s%s", kNoDisplay, kUseTheDriver);
    return 1;
  }
  platform::InstallQuitSignalHandlers();  // before the video system first starts
  // A display that is named but cannot be reached: the window system would fall back to one that shows
  // nothing, and the game and its boxes would wait unseen. Memory refused there ends the program as any
  // refused allocation before the game starts does ("zere: out of memory").
  const platform::NamedDisplayCheck display = platform::CheckNamedDisplay();
  if (display == platform::NAMED_DISPLAY_NO_MEMORY) throw std::bad_alloc();
  if (display == platform::NAMED_DISPLAY_UNREACHABLE) {
    std::fprintf(stderr, "zere: the display cannot be opened (%s), so the game cannot be shown.\n%s",
                 platform::NamedDisplays().c_str(), kUseTheDriver);
    return 1;
  }
  // A start-up that stopped with a message ends with code 1, not 0, so scripts can tell it from a game
  // that ran and ended.
  ShutdownAndExit(RunZere(args) == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  platform::KeepFreedMemory();  // long texts freed and taken again reuse the same memory
  return platform::RunProgramMain("zere", [&] { return Main(argc, argv); });
}
