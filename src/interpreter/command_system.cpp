// The special system command (10001): restart the runtime, create a folder, save the screen as JPEG, copy a
// file, and fill the map-setting table. Paths are relative to the game folder and pass the same checks as
// the string command's file operations; a refused path, like one the system refuses, does nothing.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/event_command.h"
#include "files/contained_path.h"
#include "files/exe_folder.h"
#include "files/game_file.h"
#include "files/replace_file.h"
#include "files/safe_path.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "platform/graphics/screen.h"
#include "state/error_report.h"
#include "state/program_end.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

enum SystemOperation {
  SYSTEM_RESTART = 14,
  SYSTEM_CREATE_FOLDER = 16,
  SYSTEM_SAVE_SCREEN = 17,
  SYSTEM_COPY_FILE = 18,
  SYSTEM_NOTHING = 19,
  SYSTEM_MAP_SETTING = 20
};

constexpr int kScreenJpegQuality = 95;
// The map-setting table grows to the entry a text names; entries above this are refused (a number read
// from the game's text must not size a list of millions).
constexpr int64_t kLastMapSettingEntry = 10000;

// Whether the command may write the file or folder `path`: a safe relative path whose folder is held inside
// the game folder.
bool MayWrite(const ContainedTarget& target, const std::string& path) {
  return IsSafeRelativePath(path, 1) && target;
}

void CreateFolder(const std::string& path) {
  const ContainedTarget target(GetExeFolder(), path);
  if (MayWrite(target, path)) target.MakeFolder();
}

// The JPEG goes through a temporary file made fresh beside the target, so no name planted there (a link,
// or a second name of a file outside) receives it.
void SaveScreen(const std::string& path) {
  const ContainedTarget target(GetExeFolder(), path);
  std::vector<uint8_t> jpeg;
  if (!MayWrite(target, path) || !platform::EncodeImageJpeg(platform::BACK_BUFFER, 0, 0, gScreenWidth,
                                                            gScreenHeight, kScreenJpegQuality, &jpeg))
    return;
  ReplaceFileAt(target.Folder(), target.Name(),
                std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

// The whole plain file below the game folder, or false when it cannot be read or is refused.
bool ReadSource(const std::string& path, std::string& bytes) {
  if (!IsSafeRelativePath(path, 1)) return false;
  std::vector<uint8_t> data;
  if (!ReadWholeContainedFile(GetExeFolder(), path, data)) return false;
  bytes.assign(data.begin(), data.end());
  return true;
}

// Source>>target: the target is replaced only by a whole copy (through a temporary file beside it), so a
// missing source or a copy onto itself leaves it as it was.
void CopyFileText(const std::string& text) {
  const size_t arrow = text.find(">>");
  if (arrow == std::string::npos) {
    ShowRuntimeError(true, "[Copy Error] Not found \">>\"", FormatEventLocation(), "");
    return;
  }
  std::string bytes;
  const bool read = ReadSource(text.substr(0, arrow), bytes);
  if (!read) return;
  const std::string to = text.substr(arrow + 2);
  const ContainedTarget target(GetExeFolder(), to);
  if (!MayWrite(target, to)) return;
  ReplaceFileAt(target.Folder(), target.Name(), bytes);
}

// The decimal number at the start of a field (0 when none), saturated to the 32-bit range.
int32_t FieldNumber(const std::string& field) {
  const long long value = std::strtoll(field.c_str(), nullptr, 10);
  return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// The text before the first `separator` of `rest`, which then drops it and the separator (all of it when
// there is none, or nothing when `keepRestWithout` is set).
std::string TakeField(std::string& rest, char separator, bool keepRestWithout) {
  const size_t at = rest.find(separator);
  std::string field = rest.substr(0, at);
  if (at != std::string::npos) {
    rest.erase(0, at + 1);
  } else if (!keepRestWithout) {
    rest.clear();
  }
  return field;
}

void MapSettingText(const std::string& text) {
  if (text == "RESET") {
    gSystem.mapSettingNames.clear();
    for (auto& list : gSystem.mapSettingLists) list.clear();
    return;
  }
  const size_t arrow = text.find("=>");
  if (arrow == std::string::npos) {
    ShowRuntimeError(true, "[MapSetting Error] Not found \"=>\"", FormatEventLocation(), "");
    return;
  }
  std::string rest = text.substr(arrow + 2);
  const int32_t n = FieldNumber(TakeField(rest, ',', true));
  const int32_t a = FieldNumber(TakeField(rest, ',', true));
  const int32_t b = FieldNumber(TakeField(rest, '/', false));
  const int32_t c = FieldNumber(TakeField(rest, ',', false));
  const int32_t d = FieldNumber(rest.substr(0, rest.find(',')));
  const int64_t k = int64_t{n} + 1;
  if (k <= 1) return;
  if (k > kLastMapSettingEntry) {
    ShowRuntimeError(true, "[MapSetting Error] The number is above 9999", FormatEventLocation(), "");
    return;
  }
  const size_t entry = size_t(k);
  if (gSystem.mapSettingNames.size() <= entry) {
    gSystem.mapSettingNames.resize(entry + 1);
    for (auto& list : gSystem.mapSettingLists) list.resize(entry + 1, 0);
  }
  gSystem.mapSettingNames[entry] = text.substr(0, arrow);
  const int32_t values[] = {a, b, std::max(1, c), std::max(1, d)};
  for (size_t i = 0; i < 4; ++i) gSystem.mapSettingLists[i][entry] = values[i];
  gSceneController.tilesetReloadRequest = 1;
}

}  // namespace

bool Zere_Interpreter::CommandSystem() {
  const EventCommand& c = *currentCommand;
  const std::string text = c.texts.empty() ? std::string() : c.texts[0];
  switch (c.Arg(1)) {
    case SYSTEM_RESTART: RestartProgram();
    case SYSTEM_CREATE_FOLDER: CreateFolder(text); break;
    case SYSTEM_SAVE_SCREEN: SaveScreen(CompileHere(text)); break;
    case SYSTEM_COPY_FILE: CopyFileText(CompileHere(text)); break;
    case SYSTEM_MAP_SETTING: MapSettingText(CompileHere(text)); break;
    default: break;  // 19 and the others do nothing
  }
  return true;
}
