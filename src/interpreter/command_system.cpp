// The special system command (10001): restart the runtime, create a folder, save the screen as JPEG, copy a
// file, and fill the map-setting table. Unlike the string command's file operations, these take their paths
// as they stand, relative to the game folder.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "data/event_command.h"
#include "files/error_log.h"
#include "files/exe_folder.h"
#include "files/path_case.h"
#include "files/text_utils.h"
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

// A path as the command takes it: relative to the game folder unless absolute, "\" separating, existing
// folders and files found whatever the case of their letters.
std::string InGameFolder(const std::string& path) {
  const std::string slashes = ReplaceAll(path, "\\", "/");
  return ResolvePathCase(!slashes.empty() && slashes[0] == '/' ? slashes : GetExeFolder() + slashes);
}

// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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
  if (!ReadWholeFile(InGameFolder(text.substr(0, arrow)), bytes)) return;
  ReplaceFileBytes(bytes, text.substr(arrow + 2));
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
    case SYSTEM_CREATE_FOLDER: mkdir(InGameFolder(text).c_str(), 0777); break;
    case SYSTEM_SAVE_SCREEN:
      platform::SaveImageJpeg(InGameFolder(CompileHere(text)), platform::BACK_BUFFER, 0, 0, gScreenWidth,
                              gScreenHeight, kScreenJpegQuality);
      break;
    case SYSTEM_COPY_FILE: CopyFileText(CompileHere(text)); break;
    case SYSTEM_MAP_SETTING: MapSettingText(CompileHere(text)); break;
    default: break;  // 19 and the others do nothing
  }
  return true;
}
