#include "runtime/system_value_sources.h"

#include "interpreter/call_trace.h"
#include "interpreter/event_location.h"
#include "interpreter/main_interpreter.h"
#include "net/net_download.h"
#include "runtime/key_config.h"
#include "runtime/system_value_map.h"
#include "runtime/system_value_sound.h"
#include "runtime/system_value_window.h"
#include "state/scene_controller.h"
#include "state/zere_system.h"
#include "text/font_cache.h"
#include "variables/system_value_hooks.h"

namespace {

// Download: 43-48 the progress the last poll published, 51 the last HTTP status (-1 before one).
bool ReadDownloadVariable(int32_t n, int32_t& out) {
  if (n >= 43 && n <= 48) {
    out = gNetDownload.progress[size_t(n - 43)];
    return true;
  }
  if (n != 51) return false;
  // 0 is no status: nothing was asked yet (a fresh record) or no answer came.
  out = gSceneController.downloadResult == 0 ? -1 : gSceneController.downloadResult;
  return true;
}

bool ReadVariable(int32_t n, int32_t& out) {
  if (ReadDownloadVariable(n, out)) return true;
  if (n == 13) {
    out = gMainInterpreter->IsIdle() ? 0 : 1;
    return true;
  }
  return ReadWindowValue(n, out) || ReadSoundValue(n, out) || ReadMapValue(n, out);
}

// Key configuration 52-57 of the writing store's record: keyboard slots 0-2, then pad slots 0-2.
// Writing -1 into the download state 48 aborts the download.
void WriteVariable(int32_t n, int32_t value, Zere_System* owner) {
  if (n == 48 && value == -1) gNetDownload.Abort();
  if (n >= 52 && n <= 57 && owner) AssignKeyConfig(value, (n - 52) % 3, n <= 54, owner);
  WriteWindowValue(n, value, owner);
  WriteSoundValue(n, value, owner);
  WriteMapValue(n, value, owner);
  // A new font thickness needs new font handles.
  if (n == 125 && owner && value != owner->fontThickness) gFontCache.Clear();
}

// Key names 1-6 and the running event's call chain 55.
bool ReadString(int32_t n, std::string& out) {
  if (n >= 1 && n <= 6) {
    out = BuildKeyConfigName((n - 1) % 3, n <= 3);
    return true;
  }
  if (n == 55) {
    out = BuildCallTraceText(gOutermostInterpreter, gCurrentInterpreter, false);
    return true;
  }
  return ReadPadString(n, out);
}

}  // namespace

void InstallSystemValueSources() {
  gSystemValueHooks.readVariable = &ReadVariable;
  gSystemValueHooks.writeVariable = &WriteVariable;
  gSystemValueHooks.readString = &ReadString;
}
