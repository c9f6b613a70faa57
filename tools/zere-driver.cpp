// Headless driver: runs the runtime on a game folder for a number of frames with scripted input and writes
// the final screen as PNG.
//
//   zere-driver GAME_FOLDER [--frames N] [--keys SCRIPT] [--screenshot OUT.png]
//
// The key script has one event a line: "<frame> down|up|tap <key name>", key names as SDL names them
// ("Return", "Z", "Left", "Escape"); frames count from 1 (frame 0 runs before any script input); "tap" presses
// at the frame and releases at the next. '#' starts a comment.
// Exit code 0 when the frames ran, non-zero with the message on standard error otherwise.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/event_injection.h"
#include "platform/png_file.h"
#include "platform/window.h"
#include "runtime/run_zere.h"

namespace {

struct KeyEvent {
  std::string key;
  bool down;
};

struct DriverArgs {
  std::string gameFolder;
  int frames = 60;
  std::string keysPath;
  std::string screenshotPath;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "zere-driver: %s\nusage: zere-driver GAME_FOLDER [--frames N] [--keys SCRIPT] "
               "[--screenshot OUT.png]\n", problem.c_str());
  std::exit(2);
}

DriverArgs ParseArgs(int argc, char** argv) {
  DriverArgs a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--frames") {
      a.frames = std::atoi(value().c_str());
      if (a.frames <= 0) Usage("--frames must be a positive number");
    } else if (arg == "--keys") {
      a.keysPath = value();
    } else if (arg == "--screenshot") {
      a.screenshotPath = value();
    } else if (a.gameFolder.empty() && arg.rfind("--", 0) != 0) {
      a.gameFolder = arg;
    } else {
      Usage("unknown argument " + arg);
    }
  }
  if (a.gameFolder.empty()) Usage("no game folder given");
  return a;
}

std::multimap<int, KeyEvent> ReadKeyScript(const std::string& path) {
  std::multimap<int, KeyEvent> events;
  std::ifstream in(path);
  if (!in) Usage("cannot read key script " + path);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    int frame;
    std::string action, key;
    if (!(fields >> frame)) continue;
    if (!(fields >> action >> key) || frame < 0 || (action != "down" && action != "up" && action != "tap"))
      Usage(path + ":" + std::to_string(lineNo) + ": expected \"<frame> down|up|tap <key>\"");
    events.insert({frame, {key, action != "up"}});
    if (action == "tap") events.insert({frame + 1, {key, false}});
  }
  return events;
}

}  // namespace

int main(int argc, char** argv) {
  DriverArgs args = ParseArgs(argc, argv);
  std::multimap<int, KeyEvent> keys;
  if (!args.keysPath.empty()) keys = ReadKeyScript(args.keysPath);

  int framesRun = 0;
  bool screenshotFailed = false;
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [&](int pass) {
    framesRun = pass + 1;
    auto range = keys.equal_range(pass + 1);  // input for the next pass
    for (auto it = range.first; it != range.second; ++it) {
      if (!platform::PushKeyEvent(it->second.key, it->second.down))
        std::fprintf(stderr, "zere-driver: unknown key name %s\n", it->second.key.c_str());
    }
    if (framesRun < args.frames) return true;
    if (!args.screenshotPath.empty()) {
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      screenshotFailed = !platform::ReadBackBuffer(&rgba, &w, &h) ||
                         !platform::WritePngFile(args.screenshotPath, rgba.data(), w, h);
    }
    return false;
  };
  int code = RunZere({args.gameFolder}, options);
  if (code != 0) return code;
  if (framesRun < args.frames) {
    std::fprintf(stderr, "zere-driver: the run ended after %d of %d frames\n", framesRun, args.frames);
    return 1;
  }
  if (screenshotFailed) {
    std::fprintf(stderr, "zere-driver: cannot write %s\n", args.screenshotPath.c_str());
    return 1;
  }
  return 0;
}
