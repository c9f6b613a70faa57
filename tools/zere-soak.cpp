// Soak run: plays a game headless for a given time with random input from a fixed seed (also the game's
// random seed), in loops of a fixed number of frames, each ended by a return to the title. It prints the
// resident memory (VmRSS) after every loop and fails when memory grows, after the first loop, past the
// bound, or when the game shows a runtime error report that was not expected.
//
//   zere-soak GAME_FOLDER --seconds N --seed S [--loop-frames F] [--growth-kb K] [--expect-report TEXT]...
//
// Loops are --loop-frames long (default 600); the run stops after the first loop that ends past --seconds
// (at least two loops run). The bound: VmRSS after any later loop may exceed VmRSS after the first loop by
// at most --growth-kb (default 32768): caches are emptied by every title restart, so what grows beyond that
// is held by something the restart does not release (not checked under AddressSanitizer, whose quarantine
// holds freed memory). A report is expected when its text holds one of the
// --expect-report texts (it is then dismissed and play goes on). Exit code 0 when the run passed, 1 when it
// failed (with the reason on standard error), 2 for wrong arguments.

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/event_injection.h"
#include "platform/hooks.h"
#include "platform/program_main.h"
#include "platform/usage.h"
#include "runtime/run_zere.h"
#include "runtime/shutdown.h"
#include "state/random.h"
#include "state/scene_controller.h"

namespace {

struct SoakArgs {
  std::string gameFolder;
  long seconds = -1;
  long seed = -1;
  long loopFrames = 600;
  long growthKb = 32768;
  std::vector<std::string> expectedReports;
};

constexpr platform::ProgramUsage kUsage = {
    "zere-soak",
    "usage: zere-soak GAME_FOLDER --seconds N --seed S [--loop-frames F] [--growth-kb K]\n"
    "       [--expect-report TEXT]...\n"};

[[noreturn]] void Usage(const std::string& problem) { platform::ExitWithUsageError(kUsage, problem); }

bool ParseNumber(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

SoakArgs ParseArgs(int argc, char** argv) {
  SoakArgs a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (platform::IsHelpWord(arg)) platform::ExitWithUsage(kUsage);
    auto number = [&](long low, long high, long* out) {
      if (!ParseNumber(value(), low, high, out))
        Usage(arg + " must be a number from " + std::to_string(low) + " to " + std::to_string(high));
    };
    if (arg == "--seconds") {
      number(0, 7 * 24 * 3600, &a.seconds);
    } else if (arg == "--seed") {
      number(1, RANDOM_MAX, &a.seed);
    } else if (arg == "--loop-frames") {
      number(1, 100000000, &a.loopFrames);
    } else if (arg == "--growth-kb") {
      number(0, 100000000, &a.growthKb);
    } else if (arg == "--expect-report") {
      a.expectedReports.push_back(value());
    } else if (a.gameFolder.empty() && arg.rfind("--", 0) != 0) {
      a.gameFolder = arg;
    } else {
      Usage("unknown argument " + arg);
    }
  }
  struct stat st {};
  if (a.gameFolder.empty() || stat(a.gameFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    Usage("no game folder given or found");
  if (a.seconds < 0 || a.seed < 0) Usage("--seconds and --seed are needed");
  return a;
}

// Resident memory once the heap's free pages went back to the system, so that only memory in use counts.
long VmRssKb() {
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Random presses and releases of the keys a player of the game uses, one change every few frames.
class RandomInput {
 public:
  explicit RandomInput(uint32_t seed) : random_(seed) {}
  void Next() {
    static const char* const kKeys[] = {"Up", "Down", "Left", "Right", "Return", "Space", "X"};
    if (random_() % 4 != 0) return;
    const size_t k = random_() % std::size(kKeys);
    held_[k] = !held_[k];
    platform::PushKeyEvent(kKeys[k], held_[k]);
  }

 private:
  std::mt19937 random_;
  bool held_[7] = {};
};

// AddressSanitizer keeps freed memory in its quarantine, so VmRSS there grows without a leak: the bound is
// checked in plain builds; a sanitizer build still fails on memory errors and on unexpected reports.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryBoundChecked = false;
#else
constexpr bool kMemoryBoundChecked = true;
#endif

struct Soak {
  SoakArgs args;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  long loops = 0, firstKb = 0, mostKb = 0;
  std::string failure;

  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The end of a loop: memory is measured, the game goes back to its title. False ends the run.
  bool EndLoop() {
    ++loops;
    const long kb = VmRssKb();
    std::printf("loop %ld: %.1f s, VmRSS %ld kB\n", loops, Elapsed(), kb);
    std::fflush(stdout);
    if (loops == 1) firstKb = kb;
    mostKb = std::max(mostKb, kb);
    if (kMemoryBoundChecked && loops > 1 && kb - firstKb > args.growthKb) {
      failure = "VmRSS grew by " + std::to_string(kb - firstKb) + " kB after the first loop (bound " +
                std::to_string(args.growthKb) + " kB)";
      return false;
    }
    gSceneController.sceneState = SCENE_TITLE;
    return loops < 2 || Elapsed() < double(args.seconds);
  }
};

Soak* gSoak = nullptr;

// A report: dismissed when expected, else the run ends with it.
int OnReport() {
  const std::string& text = gSceneController.errorLogText;
  for (const std::string& expected : gSoak->args.expectedReports)
    if (text.find(expected) != std::string::npos) return 1;
  if (gSoak->failure.empty()) gSoak->failure = "a report that was not expected:\n" + text;
  return -1;
}

}  // namespace

int Main(int argc, char** argv) {
  Soak soak{ParseArgs(argc, argv)};
  gSoak = &soak;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  NextRandom(RANDOM_SET, int32_t(soak.args.seed));
  RandomInput input(uint32_t(soak.args.seed));
  long frame = 0;
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [&](int) {
    if (!soak.failure.empty()) return false;
    if (++frame % soak.args.loopFrames == 0) return soak.EndLoop();
    input.Next();
    return true;
  };
  platform::GetHooks().modalWaitPass = &OnReport;
  if (RunZere({soak.args.gameFolder}, options) != 0) ShutdownAndExit(1);
  if (soak.failure.empty() && soak.loops < 2)
    soak.failure = "the game ended after " + std::to_string(frame) + " frames";
  if (!soak.failure.empty()) {
    std::fprintf(stderr, "zere-soak: %s\n", soak.failure.c_str());
    ShutdownAndExit(1);
  }
  std::printf("zere-soak: %ld loops in %.1f s, VmRSS after the first %ld kB, at most %ld kB\n", soak.loops,
              soak.Elapsed(), soak.firstKb, soak.mostKb);
  ShutdownAndExit(0);
}

int main(int argc, char** argv) {
  return platform::RunProgramMain("zere-soak", [&] { return Main(argc, argv); });
}
