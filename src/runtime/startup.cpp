#include "runtime/startup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "data/basic_data.h"
#include "data/database_load.h"
#include "data/database_names.h"
#include "files/contained_path.h"
#include "files/data_location.h"
#include "files/exe_folder.h"
#include "files/held_folder.h"
#include "files/preload_archives.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "platform/audio/audio_device.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "platform/graphics/blend.h"
#include "platform/hooks.h"
#include "platform/input/mouse.h"
#include "platform/log.h"
#include "platform/midi/midi_player.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/quit_signal.h"
#include "platform/system/descriptor_limit.h"
#include "platform/system/library_environment.h"
#include "platform/system/locale.h"
#include "platform/window.h"
#include "runtime/debug_log.h"
#include "runtime/game_folder.h"
#include "runtime/layer_hooks.h"
#include "runtime/runtime_error.h"
#include "runtime/shutdown.h"
#include "runtime/step_list.h"
#include "runtime/window_title.h"
#include "runtime/zere_ini.h"
#include "save/save_keys.h"
#include "sound/midi_library.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "text/private_fonts.h"

namespace {

constexpr size_t kExaminedTokens = 40;
constexpr ScreenSize kStandardSizes[] = {{320, 240, 1},  {640, 480, 1},  {800, 600, 1}, {848, 480, 1},
                                         {854, 480, 1},  {960, 720, 1},  {960, 540, 1}, {1024, 768, 1},
                                         {1024, 576, 1}, {1280, 960, 1}, {1280, 720, 1}};

// The examined tokens: the first 40, up to the first empty one.
std::vector<std::string> ExaminedTokens(const std::vector<std::string>& tokens) {
  std::vector<std::string> out;
  for (size_t i = 0; i < tokens.size() && i < kExaminedTokens && !tokens[i].empty(); ++i) {
    out.push_back(tokens[i]);
  }
  return out;
}

// The runtime's own version code: major x 100 + minor / 10 of the project version.
int32_t OwnVersion() {
  const char* version = ZERE_VERSION_STRING;
  char* end = nullptr;
  const long major = std::strtol(version, &end, 10);
  const long minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
  return int32_t(major * 100 + minor / 10);
}

std::string JoinTokens(const std::vector<std::string>& tokens) {
  std::string line;
  for (const std::string& token : tokens) line += (line.empty() ? "" : " ") + token;
  return line;
}

void LogInTestPlay(std::u16string_view text) {
  if (gTestPlay == 1) platform::LogLine(TranslateText(text));
}

bool CommandLine(RunState& s) {
  InstallRuntimeErrorReport();  // the file and data routines report through the runtime's report
  InstallLayerHooks();
  gCommandLine = JoinTokens(s.tokens);
  gCommandLineTokens = s.tokens;
  // A mistyped token would otherwise change nothing without a word.
  for (const std::string& word : IgnoredWords(s.tokens)) platform::LogNotice("zere: ignoring '" + word + "'");
  const CommandLineSettings settings = ParseCommandLine(s.tokens);
  gTestPlay = settings.testPlay;
  gDataFolder = settings.dataFolder;
  gOwnVersion = OwnVersion();
  platform::SetLogEnabled(gTestPlay == 1);
  gLanguage = platform::GetSystemLanguageName() == "Japanese" ? 0 : 1;
  LogInTestPlay(u"Main 初期化開始\n");
  return true;
}

// A game folder typed on the command line that is not there stops start-up, named as typed. The box says
// it does not exist; where the system gave another reason (a folder on the way that may not be searched, a
// file on the way), a line of the box names it.
bool ReportMissingGameFolder(const GameFolderChoice& choice) {
  const char16_t* text = choice.missingIsFile
                             ? u"以下のゲームフォルダはフォルダではありません。起動を中止します。\r\n\r\n %s"
                             : u"以下のゲームフォルダは存在しません。起動を中止します。\r\n\r\n %s";
  platform::ShowMessageBox("Error!",
                           FormatText(TranslateText(text), choice.missing.c_str()) +
                               UnopenedFolderLine(choice.missing, choice.error),
                           platform::MB_KIND_OK);
  return false;
}

bool Folders(RunState& s) {
  const GameFolderChoice choice = ChooseGameFolder(s.tokens, platform::GetExecutableFolder());
  if (!choice.missing.empty()) return ReportMissingGameFolder(choice);
  // The folder as the player named it: on this system "\" is a letter of a folder's name. It is held open
  // from here to the end, and every game file is reached beneath it.
  if (!HoldGameFolder(choice.folder, HandedOverSpelling(s.tokens))) {
    return ReportMissingGameFolder({"", choice.folder, false, errno});
  }
  CloseHandedOverFolder(s.tokens, GameFolderDescriptor());
  gZereFolder = HeldGameFolderText() + "/";
  gDataPath = gZereFolder + gDataFolder;
  struct stat flag;
  if (gTestPlay == 1 && StatContained(gZereFolder, "Zere_PosErrorStop.txt", flag)) gTestPlayOptions |= 1;
  return true;
}

// Before any of the game's data is read or run (platform/audio/audio_device.h).
bool SoundLibrary(RunState&) {
  platform::StartSoundLibrary(gZereFolder);
  return true;
}

bool DataLocation(RunState&) { return StartDataLocation(); }

bool BasicDataLoad(RunState&) {
  LoadBasicData(gDataPath + "BasicData/Zere.dat", true);
  for (int i = BYTE_ENABLE_F4; i <= 31 && size_t(i) < gBasicData.bytes.size(); ++i)
    gBasicData.bytes[size_t(i)] = 1;
  gSystemLanguageName = platform::GetSystemLanguageName();
  gMidiAvailable = 1;
  LogInTestPlay(u"ゲーム基本情報ファイル読み込み完了\n");
  return true;
}

bool Screen(RunState&) {
  const int8_t tile = gBasicData.Byte(BYTE_TILE_SIZE);
  if (tile == 48 || tile == 40 || tile == 32 || tile == 16) gTileSize = tile;
  const ScreenSize size =
      ChooseScreenSize(gBasicData.Short(SHORT_SCREEN_WIDTH), gBasicData.Short(SHORT_SCREEN_HEIGHT),
                       gBasicData.Byte(BYTE_SIZE_MODE) >= 1);
  gScreenWidth = size.width, gScreenHeight = size.height, gScreenScale = size.scale;
  platform::SetScreenSize(gScreenWidth, gScreenHeight);
  platform::SetScreenScalingMode(gBasicData.Byte(BYTE_SMOOTH_SCALING) == 1 ? platform::SAMPLING_BILINEAR
                                                                           : platform::SAMPLING_NEAREST);
  gFrameStep = FrameStepFor(gBasicData.Byte(BYTE_FRAMES_PER_SECOND));
  gSystem.ResetDefaults();
  return true;
}

bool Settings(RunState& s) {
  ReadZereIni(s.iniStart, gSoftModeFlag, gWindowMode, gSEandBGM, gFrameSkipSetting);
  if (gDisplayNumber > 0) platform::SetDisplayNumber(gDisplayNumber - 1);
  if (s.iniStart == 1) {
    gWindowMode = 1;
    platform::ShowMessageBox(
        TranslateText(u"起動中です、初期化処理を行っています"),
        TranslateText(u"前回の起動失敗を検知しました。\r\n"
                      u"このあと起動に失敗した場合は、【ゲームを閉じた後】、以下をお試しください。\r\n\r\n"
                      u"-「Zere.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。"));
  }
  platform::SetWindowMode(gWindowMode == 1);
  if (gSoftModeFlag != 1) WriteZereIni(1, 0);  // the marker of a start in progress
  return true;
}

// The display under the mouse cursor (the debug window opens beside the game on it). The displays are
// known once the platform has started.
void RecordMonitorUnderCursor() {
  int mouseX = 0, mouseY = 0, x = 0, y = 0, w = 0, h = 0;
  if (!platform::GetDesktopMousePosition(&mouseX, &mouseY)) return;
  if (!platform::GetDisplayBounds(platform::GetDisplayAtPoint(mouseX, mouseY), &x, &y, &w, &h)) return;
  gMonitorRect = {x, y, x + w, y + h};
}

bool StartPlatform(RunState& s) {
  platform::SetWindowStyle(platform::WINDOW_STYLE_FRAMED);
  UpdateWindowTitle(-1);
  platform::PlatformConfig config;
  config.title = platform::GetWindowTitle();
  config.width = gScreenWidth;
  config.height = gScreenHeight;
  config.hidden = s.hiddenWindow;
  if (!platform::PlatformInit(config)) {
    // The box names the causes left on Linux; this line, always written, names the one met.
    platform::LogNotice("platform: " + platform::LastPlatformError());
    // Memory refused inside SDL or the driver ends the run as any refused allocation does.
    if (platform::LastPlatformErrorIsMemory()) throw std::bad_alloc();
    platform::ShowMessageBox(
        TranslateText(u"エラー"),
        TranslateText(u"起動に失敗しました。\r\nグラフィックドライバーが OpenGL 3.3 core "
                      u"のコンテキストとその関数を用意できないか、\r\nSDL の初期化に失敗しました。\r\n\r\n"
                      u"※原因は標準エラー出力の「platform:」で始まる行に表示されます。"));
    WriteZereIni(0, 0);
    ShutdownAndExit(1);
  }
  if (gDisplayNumber <= 0) RecordMonitorUnderCursor();
  UpdateWindowTitle(0);
  for (int i = 0; i < 11; ++i) platform::WaitMs(16);
  return true;
}

bool FontsAndPreload(RunState&) {
  AddGamePrivateFonts();
  // The last run's log goes before the preload, which notes there an archive it had no memory for.
  ContainedTarget(gZereFolder, "Zere_ErrorLog.txt").Remove();
  PreloadGameArchives();
  platform::SetWindowMaximizeHook(HookSysCommand);
  RemoveLeftSaveTemporaries();
  UpdateWindowTitle(1);
  return true;
}

bool DebugWindow(RunState& s) {
  if (AsksForDebugWindow(s.tokens) && gWindowMode != 0) OpenDebugWindow();
  return true;
}

// The MIDI box names what is missing; without a sound device the game is silent anyway, so one line on
// standard error says it and no box stops the start.
void ReportMissingMidi(int missing) {
  if (missing == platform::MIDI_NO_SOUND_OUTPUT) {
    platform::LogNotice("midi: no sound output device; starting without MIDI playback");
    return;
  }
  std::string text;
  if (missing == platform::MIDI_NO_SOUNDFONT) {
    std::string paths;
    for (const std::string& path : platform::MidiSoundFontPaths())
      paths += (paths.empty() ? "" : ", ") + path;
    text =
        FormatText(TranslateText(u"MIDI再生に使う General MIDI のサウンドフォントが見つかりませんでした。\r\n"
                                 u"探した場所： %s\r\nMIDI再生なしで起動します。"),
                   paths.c_str());
  } else {
    text = TranslateText(
        u"MIDI再生に使うソフトウェアシンセサイザー FluidSynth（libfluidsynth）が見つかりませんでした。\r\n"
        u"MIDI再生なしで起動します。");
  }
  platform::ShowMessageBox(TranslateText(u"初期化失敗"), text, platform::MB_KIND_OK);
}

bool Midi(RunState&) {
  if (gBasicData.Byte(BYTE_MIDI_ON) != 1) return true;
  int missing = platform::MIDI_LOADED;
  if (LoadMidiLibrary(&missing) != 0) {
    ReportMissingMidi(missing);
    gMidiAvailable = 0;
    return true;
  }
  CreateMidiPlayer();
  OpenMidiDevice(gBasicData.Byte(BYTE_MIDI_DEVICE) != 0 ? -1100 : -1);
  return true;
}

bool Databases(RunState& s) {
  WriteZereIni(0, 0);  // start-up has finished: the marker is cleared
  s.firstPass = true;
  LoadDatabases(false);
  BuildDatabaseNameMaps();
  return true;
}

const RuntimeStep<RunState> kStartUpSteps[] = {
    {"command line", CommandLine},
    {"folders", Folders},
    {"sound library", SoundLibrary},
    {"data location", DataLocation},
    {"basic data", BasicDataLoad},
    {"screen", Screen},
    {"Zere.ini", Settings},
    {"platform start", StartPlatform},
    {"fonts and preload", FontsAndPreload},
    {"debug window", DebugWindow},
    {"MIDI", Midi},
    {"databases", Databases},
};

}  // namespace

CommandLineSettings ParseCommandLine(const std::vector<std::string>& tokens) {
  CommandLineSettings settings;
  const std::vector<std::string> examined = ExaminedTokens(tokens);
  for (size_t i = 0; i < examined.size(); ++i) {
    if (examined[i] == "Test_Of_Main") settings.testPlay = 1;
    if (examined[i] == "-f") {
      // The folder is the next token of the line, also when "-f" is the last one examined. It lies in the
      // game folder, whatever slashes lead it: "-f" at the end of the line names the game folder itself.
      std::string folder = i + 1 < tokens.size() ? tokens[i + 1] : std::string();
      folder.erase(0, std::min(folder.find_first_not_of('/'), folder.size()));
      settings.dataFolder = folder.empty() ? folder : folder + "/";
      ++i;
    }
  }
  return settings;
}

bool AsksForDebugWindow(const std::vector<std::string>& tokens) {
  const std::vector<std::string> examined = ExaminedTokens(tokens);
  return std::find(examined.begin(), examined.end(), "Use_Debug_Window") != examined.end();
}

std::vector<std::string> IgnoredWords(const std::vector<std::string>& tokens) {
  std::vector<bool> used(tokens.size(), false);
  const size_t folder = GameFolderWord(tokens);
  if (folder < tokens.size()) used[folder] = true;
  const size_t examined = ExaminedTokens(tokens).size();
  for (size_t i = 0; i < examined; ++i) {
    const std::string& token = tokens[i];
    used[i] = used[i] || token == "Test_Of_Main" || token == "Use_Debug_Window" || token == "-f";
    if (token == "-f" && i + 1 < tokens.size()) used[++i] = true;  // its folder, also past the examined ones
  }
  std::vector<std::string> ignored;
  for (size_t i = 0; i < tokens.size(); ++i)
    if (!used[i] && !tokens[i].empty()) ignored.push_back(tokens[i]);
  return ignored;
}

ScreenSize ChooseScreenSize(int32_t width, int32_t height, bool snap) {
  if (snap) {
    const ScreenSize* best = &kStandardSizes[0];
    for (const ScreenSize& s : kStandardSizes) {
      if (std::abs(s.width - width) + std::abs(s.height - height) <
          std::abs(best->width - width) + std::abs(best->height - height)) {
        best = &s;
      }
    }
    width = best->width, height = best->height;
  }
  const int32_t scale = width == 320 && height == 240 ? 2 : 1;
  return {width * scale, height * scale, scale};
}

// A rate above 60 would give 0 ticks per frame, and no wait, move or fade would ever end: at least 1.
int32_t FrameStepFor(int8_t framesPerSecond) {
  return std::max<int32_t>(1, 60 / std::max<int32_t>(1, framesPerSecond));
}

bool RunStartUp(RunState& state) {
  platform::SetLibraryEnvironment();  // before the first thread: the steps read data on worker threads
  platform::RaiseDescriptorLimit();
  // Until here a Ctrl+C or SIGTERM ends the process at once (platform/quit_signal.h): nothing is pending yet.
  if (!RunSteps(kStartUpSteps, state)) return false;
  platform::MarkFirstFrame();
  return true;
}
