// Headless driver: runs the runtime on a game folder for a number of frames under the offscreen video
// driver with scripted input and writes the final screen as PNG.
//
//   zere-driver GAME_FOLDER [--frames N] [--keys SCRIPT] [--screenshot OUT.png] [--info] [--vars
//   FIRST-LAST]...
//               [--vars-at N]... [--seed S] [--save FRAME:SLOT] [--load SLOT] [--replay FILE]
//               [--midi-soundfont PATH]
//
// --info prints, after start-up and the first title restart, what was loaded, one "key=value" a line.
// --vars (repeatable) prints, after the frames, one "ID=value" line per variable ID from FIRST to LAST (IDs
// of the variable address space; text places as ID="text", with \, " and line breaks escaped).
// --vars-at N (repeatable, with --vars) prints the same lines after frame N too. Each block of lines
// follows a line "@N" with its frame (the last block's N is the --frames count).
// The input script has one event a line, "<frame> down|up|tap <input>", where <input> is a key as SDL
// names it ("Return", "Z", "Left", "Keypad 8", "Left Ctrl"), a mouse button ("mouse-left", "mouse-right",
// "mouse-middle", optionally followed by the window position "X Y") or a button of pad 1 ("pad-1" ..
// "pad-32"; a virtual pad is attached when the script names one). Frames count from 1 (frame 0 runs before
// any script input); "tap" presses at the frame and releases at the next. "<frame> text <characters>" types
// the characters (UTF-8, up to the end of the line) as the input method delivers typed text. '#' starts a
// comment outside typed text.
// --seed sets the game's random seed (1 .. 2000000000) before start-up, so that runs repeat exactly.
// --save saves the live game into the slot after that frame, as the save command does; --load loads the
// slot into the live game after frame 0, as the load command does (without its screen transition);
// --replay loads the save file FILE of the game folder after frame 0 and restarts the game with the file's
// input record played back. A save or load that fails ends the run with exit code 1.
// --midi-soundfont makes the MIDI player look for that soundfont only (a missing one plays without MIDI).
// Exit code 0 when the frames ran, non-zero with the message on standard error otherwise; 128 + the signal's
// number when SIGINT, SIGTERM or SIGHUP ended the run (a second one ends it at once, as in zere).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/basic_data.h"
#include "data/common_event.h"
#include "data/database.h"
#include "files/contained_path.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/save_commands.h"
#include "messages/locale_names.h"
#include "platform/event_injection.h"
#include "platform/hooks.h"
#include "platform/input/mouse.h"
#include "platform/input/scan_codes.h"
#include "platform/midi/midi_player.h"
#include "platform/png_file.h"
#include "platform/program_main.h"
#include "platform/quit_signal.h"
#include "platform/system/freed_memory.h"
#include "platform/usage.h"
#include "platform/window.h"
#include "runtime/run_zere.h"
#include "runtime/shutdown.h"
#include "save/save_keys.h"
#include "state/random.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"

namespace {

constexpr long MAX_FRAMES = 100'000'000;
constexpr int PAD_BUTTONS = 32;

// A key, a mouse button at a window position or a pad button (1-based) going down or up, or typed text.
struct InputEvent {
  std::string key;
  std::string text;
  bool typed = false;
  int mouseButton = 0;
  int padButton = 0;
  int x = 0, y = 0;
  bool down = true;
};

struct DriverArgs {
  std::string gameFolder;
  int frames = 60;
  std::string keysPath;
  std::string screenshotPath;
  bool info = false;
  std::vector<std::pair<long, long>> varRanges;  // FIRST, LAST of each --vars
  std::vector<int> varsAt;                       // frames after which the variables are printed too
  long seed = 0;                                 // 0: the runtime's own
  long saveFrame = -1, saveSlot = 0;
  long loadSlot = -1;
  std::string replayFile;
  std::string midiSoundFont;
};

constexpr long MAX_VARS_PRINTED = 1000000;

constexpr platform::ProgramUsage kUsage = {
    "zere-driver",
    "usage: zere-driver GAME_FOLDER [--frames N] [--keys SCRIPT] [--screenshot OUT.png] [--info]\n"
    "       [--vars FIRST-LAST]... [--vars-at N]... [--seed S] [--save FRAME:SLOT] [--load SLOT]\n"
    "       [--replay FILE] [--midi-soundfont PATH]\n"};

[[noreturn]] void Usage(const std::string& problem) { platform::ExitWithUsageError(kUsage, problem); }

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A whole decimal number in [low, high]; false for anything else.
bool ParseNumber(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

DriverArgs ParseArgs(int argc, char** argv) {
  DriverArgs a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (platform::IsHelpWord(arg)) platform::ExitWithUsage(kUsage);
    if (arg == "--frames") {
      long frames = 0;
      if (!ParseNumber(value(), 1, MAX_FRAMES, &frames))
        Usage("--frames must be a number from 1 to 100000000");
      a.frames = int(frames);
    } else if (arg == "--keys") {
      a.keysPath = value();
    } else if (arg == "--info") {
      a.info = true;
    } else if (arg == "--vars") {
      const std::string range = value();
      const size_t dash = range.find('-', 1);  // the first ID may be negative
      long first = 0, last = 0;
      if (dash == std::string::npos || !ParseNumber(range.substr(0, dash), INT32_MIN, INT32_MAX, &first) ||
          !ParseNumber(range.substr(dash + 1), INT32_MIN, INT32_MAX, &last) || last < first ||
          last - first >= MAX_VARS_PRINTED) {
        Usage("--vars takes FIRST-LAST, two IDs with at most 1000000 between them");
      }
      a.varRanges.push_back({first, last});
    } else if (arg == "--vars-at") {
      long frame = 0;
      if (!ParseNumber(value(), 1, MAX_FRAMES, &frame))
        Usage("--vars-at must be a frame from 1 to 100000000");
      a.varsAt.push_back(int(frame));
    } else if (arg == "--screenshot") {
      a.screenshotPath = value();
    } else if (arg == "--seed") {
      if (!ParseNumber(value(), 1, RANDOM_MAX, &a.seed))
        Usage("--seed must be a number from 1 to 2000000000");
    } else if (arg == "--save") {
      const std::string at = value();
      const size_t colon = at.find(':');
      if (colon == std::string::npos || !ParseNumber(at.substr(0, colon), 0, MAX_FRAMES, &a.saveFrame) ||
          !ParseNumber(at.substr(colon + 1), 1, INT32_MAX, &a.saveSlot)) {
        Usage("--save takes FRAME:SLOT, a frame and a slot of 1 or more");
      }
    } else if (arg == "--load") {
      if (!ParseNumber(value(), 1, INT32_MAX, &a.loadSlot)) Usage("--load takes a slot of 1 or more");
    } else if (arg == "--replay") {
      a.replayFile = value();
    } else if (arg == "--midi-soundfont") {
      a.midiSoundFont = value();
    } else if (a.gameFolder.empty() && arg.rfind("--", 0) != 0) {
      a.gameFolder = arg;
    } else {
      Usage("unknown argument " + arg);
    }
  }
  if (a.gameFolder.empty()) Usage("no game folder given");
  if (a.saveFrame >= a.frames) Usage("--save needs a frame before the last");
  if (!a.varsAt.empty() && a.varRanges.empty()) Usage("--vars-at needs --vars");
  // The runtime would fall back to its own folder; a driver run must play the folder it was given.
  if (!IsFolder(a.gameFolder)) Usage("no game folder at " + a.gameFolder);
  return a;
}

std::string Trim(const std::string& s) {
  size_t from = s.find_first_not_of(" \t\r");
  if (from == std::string::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\r") - from + 1);
}

int MouseButtonNamed(const std::string& name) {
  if (name == "mouse-left") return platform::MOUSE_BUTTON_LEFT;
  if (name == "mouse-right") return platform::MOUSE_BUTTON_RIGHT;
  if (name == "mouse-middle") return platform::MOUSE_BUTTON_MIDDLE;
  return 0;
}

// The input part of a script line: a mouse button with an optional position, a pad button or a key name.
bool ParseInput(const std::string& text, InputEvent* event) {
  std::istringstream fields(text);
  std::string first;
  fields >> first;
  if (text.rfind("pad-", 0) == 0) {
    long button = 0;
    if (!ParseNumber(text.substr(4), 1, PAD_BUTTONS, &button)) return false;
    event->padButton = int(button);
    return true;
  }
  if (int button = MouseButtonNamed(first)) {
    event->mouseButton = button;
    std::string x, y, extra;
    fields >> x >> y >> extra;
    long vx = 0, vy = 0;
    if (x.empty() && y.empty()) return true;
    if (!extra.empty() || !ParseNumber(x, -100000, 100000, &vx) || !ParseNumber(y, -100000, 100000, &vy))
      return false;
    event->x = int(vx), event->y = int(vy);
    return true;
  }
  event->key = text;
  return platform::KitScanCodeFromKeyName(text, platform::LAYOUT_US) != 0;
}

// One script line into `events`; false when the line is malformed.
bool ParseScriptLine(const std::string& line, std::multimap<int, InputEvent>* events) {
  std::istringstream fields(line);
  std::string frameText, action;
  fields >> frameText >> action;
  std::string rest;
  std::getline(fields, rest);
  long frame = 0;
  InputEvent event;
  if (!ParseNumber(frameText, 1, MAX_FRAMES, &frame)) return false;
  if (action == "text") {
    event.typed = true;
    event.text = rest.empty() ? rest : rest.substr(1);  // the one blank after the action
    events->insert({int(frame), event});
    return !event.text.empty();
  }
  if (!ParseInput(Trim(rest), &event)) return false;
  if (action != "down" && action != "up" && action != "tap") return false;
  event.down = action != "up";
  events->insert({int(frame), event});
  if (action == "tap") {
    event.down = false;
    events->insert({int(frame) + 1, event});
  }
  return true;
}

std::multimap<int, InputEvent> ReadInputScript(const std::string& path) {
  std::multimap<int, InputEvent> events;
  std::ifstream in(path);
  if (!in) Usage("cannot read input script " + path);
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    std::istringstream fields(line);
    std::string frameText, action;
    fields >> frameText >> action;
    // Typed text may hold a '#'.
    line = action == "text" ? Trim(line) : Trim(line.substr(0, line.find('#')));
    if (!line.empty() && !ParseScriptLine(line, &events))
      Usage(path + ":" + std::to_string(lineNo) +
            ": expected \"<frame from 1> down|up|tap <key name | mouse-left|right|middle [X Y]>\" or "
            "\"<frame from 1> text <characters>\"");
  }
  return events;
}

void PushInput(const InputEvent& event) {
  if (event.typed)
    platform::PushTextInput(event.text);
  else if (event.padButton)
    platform::SetVirtualPadButton(event.padButton - 1, event.down);
  else if (event.mouseButton)
    platform::PushMouseButton(event.mouseButton, event.down, event.x, event.y);
  else
    platform::PushKeyEvent(event.key, event.down);
}

bool WriteScreenshot(const std::string& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  return platform::ReadBackBuffer(&rgba, &w, &h) && platform::WritePngFile(path, rgba.data(), w, h);
}

// No display or sound device is used, whatever the environment says about video; sound settings made by
// the caller stay.
void UseHeadlessDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
}

// What start-up and the title restart loaded.
void PrintInfo() {
  std::printf("screen_width=%d\nscreen_height=%d\ntile_size=%d\nframe_step=%d\ndata_version=%d\ncharset=%d\n",
              gScreenWidth, gScreenHeight, gTileSize, gFrameStep, gDataVersion, gCharsetIndex.load());
  std::printf("start_map=%d\nstart_x=%d\nstart_y=%d\ncommon_events=%zu\n", gSceneController.transferMapId,
              gSceneController.transferX / 2, gSceneController.transferY / 2, gCommonEvents.size());
  std::printf("user_db_types=%zu\nchangeable_db_types=%zu\nsystem_db_types=%zu\n", gUserDatabase.types.size(),
              gChangeableDatabase.types.size(), gSystemDatabase.types.size());
  std::fflush(stdout);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out + "\"";
}

// The variables of the ranges, read as the event commands read them.
void PrintVariables(const std::vector<std::pair<long, long>>& ranges) {
  for (const auto& [first, last] : ranges) {
    for (long id = first; id <= last; ++id) {
      const int32_t v = int32_t(id);
      if (IsIntegerVariableId(v)) {
        std::printf("%ld=%d\n", id, gVariables.GetValue(v));
      } else {
        std::printf("%ld=%s\n", id, Quoted(gVariables.GetString(v)).c_str());
      }
    }
  }
  std::fflush(stdout);
}

// A runtime error report has no player to dismiss it here: the first one ends the run, and the driver then
// prints its lines and fails.
bool gReported = false;
int EndTheRunOnAReport() {
  gReported = true;
  return -1;
}

// The save and load commands' own entries: a live load leaves the main interpreter idle and halts the
// interpreters until the next frame sets the loaded game up; a replay load restarts from the title.
bool LoadLive(int32_t slot) {
  if (!gSaveCommandHooks.load || !gSaveCommandHooks.load(slot, true, false, SAVE_SLOT_PREFIX)) return false;
  gMainInterpreter->commands = nullptr;
  gEventsHalted = 1;
  return true;
}

bool LoadReplay(const std::string& file) {
  if (!gSaveCommandHooks.load || !gSaveCommandHooks.load(0, false, true, file)) return false;
  gEventsHalted = 1;
  return true;
}

// Why a load that no report explained failed: its file cannot be read (missing, or no regular file inside
// the game folder), or it is too short to hold a save's header.
std::string WhyNotLoaded(int32_t slot, const std::string& name) {
  const std::string path = SavePath(slot, name);
  if (path.empty()) return name + " names no file inside the game folder";
  const std::string key = SaveKeyOf(path);
  const int fd = OpenContained(gZereFolder, SaveRelativePath(key), O_RDONLY);
  if (fd < 0) {
    const int error = errno;
    return "cannot read " + SaveFileNamed(key) + ": " + std::strerror(error);
  }
  close(fd);
  return SaveFileNamed(key) + " is too short to hold a save";
}

bool Save(int32_t slot) { return gSaveCommandHooks.save && gSaveCommandHooks.save(slot, SAVE_SLOT_PREFIX); }

}  // namespace

int Main(int argc, char** argv) {
  // As zere: Ctrl+C, SIGTERM or SIGHUP ends the run through its usual end with 128 + the signal, and a second
  // one ends a run stuck where the request is never read (a graphics driver that waits) at once.
  platform::InstallQuitSignalHandlers();
  DriverArgs args = ParseArgs(argc, argv);
  std::multimap<int, InputEvent> input;
  if (!args.keysPath.empty()) input = ReadInputScript(args.keysPath);
  UseHeadlessDrivers();
  bool usesPad = false;
  for (const auto& [frame, event] : input) usesPad |= event.padButton != 0;

  int framesRun = 0;
  bool screenshotFailed = false;
  bool padAttached = false;
  bool saveFailed = false, loadFailed = false;
  std::string loadFailure;  // why, when no report said it
  if (args.seed) NextRandom(RANDOM_SET, int32_t(args.seed));
  if (!args.midiSoundFont.empty()) platform::SetMidiSoundFontPaths({args.midiSoundFont});
  RunOptions options;
  options.hiddenWindow = true;
  options.onPass = [&](int pass) {
    framesRun = pass + 1;
    // A plain joystick: its button n is the pad's button n.
    if (pass == 0 && usesPad) padAttached = platform::AttachVirtualPad(false, 6, PAD_BUTTONS, 1);
    if (usesPad && !padAttached) return false;
    if (pass == 0 && args.loadSlot > 0 && !LoadLive(int32_t(args.loadSlot)))
      loadFailure = WhyNotLoaded(int32_t(args.loadSlot), SAVE_SLOT_PREFIX);
    if (pass == 0 && !args.replayFile.empty() && !LoadReplay(args.replayFile))
      loadFailure = WhyNotLoaded(0, args.replayFile);
    loadFailed = !loadFailure.empty();
    if (pass == args.saveFrame) saveFailed = !Save(int32_t(args.saveSlot));
    if (loadFailed || saveFailed) return false;
    auto range = input.equal_range(pass + 1);  // input for the next pass
    for (auto it = range.first; it != range.second; ++it) PushInput(it->second);
    for (int frame : args.varsAt) {
      if (frame != framesRun) continue;
      std::printf("@%d\n", frame);
      PrintVariables(args.varRanges);
    }
    if (framesRun < args.frames) return true;
    if (!args.screenshotPath.empty()) screenshotFailed = !WriteScreenshot(args.screenshotPath);
    return false;
  };
  if (args.info) options.onStarted = PrintInfo;
  platform::GetHooks().modalWaitPass = &EndTheRunOnAReport;
  // Start-up stops with its message (on standard error without a display) when the game cannot start.
  if (RunZere({args.gameFolder}, options) != 0) ShutdownAndExit(1);
  int code = 0;
  if (!args.varRanges.empty()) {
    std::printf("@%d\n", framesRun);
    PrintVariables(args.varRanges);
  }
  if (gReported) {
    std::fprintf(stderr, "zere-driver: runtime error:\n%s\n", gSceneController.errorLogText.c_str());
    code = 1;
  } else if (loadFailed) {
    std::fprintf(stderr, "zere-driver: the load failed: %s\n", loadFailure.c_str());
    code = 1;
  } else if (saveFailed) {
    std::fprintf(stderr, "zere-driver: the save failed\n");
    code = 1;
  } else if (usesPad && !padAttached) {
    std::fprintf(stderr, "zere-driver: cannot attach a virtual pad for the script's pad buttons\n");
    code = 1;
  } else if (framesRun < args.frames) {
    std::fprintf(stderr, "zere-driver: the run ended after %d of %d frames\n", framesRun, args.frames);
    code = 1;
  } else if (screenshotFailed) {
    std::fprintf(stderr, "zere-driver: cannot write %s\n", args.screenshotPath.c_str());
    code = 1;
  }
  ShutdownAndExit(code);
}

int main(int argc, char** argv) {
  platform::KeepFreedMemory();  // as the game program does
  return platform::RunProgramMain("zere-driver", [&] { return Main(argc, argv); });
}
