#include "runtime/debug_log.h"

#include <algorithm>
#include <limits>

#include "files/char_boundary.h"
#include "files/error_log.h"
#include "files/exe_folder.h"
#include "files/text_conversion.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "platform/debug_window/debug_window.h"
#include "platform/display/display.h"
#include "platform/system/launcher.h"
#include "runtime/runtime_error.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "text/restore_backslashes.h"

namespace {

constexpr int kDebugWindowWidth = 200;

void OnCloseBox() {
  platform::DestroyToolWindow();
  gDebugWindowOpen = 0;
}

// The right edge the window may start left of: the monitor found at start-up, or the display chosen by
// number (which leaves that monitor empty); without either, no bound.
int PlacementRightBound() {
  if (gMonitorRect.right != 0 || gMonitorRect.left != 0) return gMonitorRect.right;
  int x = 0, y = 0, w = 0, h = 0;
  if (platform::GetDisplayBounds(std::max(gDisplayNumber - 1, 0), &x, &y, &w, &h)) return x + w;
  return std::numeric_limits<int>::max() / 2;
}

void PlaceBesideMainWindow() {
  int x = 0, y = 0, w = 0, h = 0;
  platform::GetWindowPosition(&x, &y);
  platform::GetWindowSize(&w, &h);
  platform::ShowToolWindowAt(std::min(x + w + 2, PlacementRightBound() - kDebugWindowWidth), y);
}

}  // namespace

void OpenDebugWindow() {
  // Creating replaces a window that is open, so a second opening never leaves one behind.
  if (platform::CreateToolWindow({"デバッグウィンドウ", " F3:デバッグウィンドウ切換", "ログ保存"})) {
    platform::SetToolWindowHandlers(&OnCloseBox, &SaveDebugLog);
    PlaceBesideMainWindow();
  }
  gDebugLog.clear();
  gDebugWindowRefresh = 1;
  gDebugWindowOpen = 1;
}

std::string DebugLogTail() {
  if (gDebugLog.size() <= DEBUG_LOG_VIEW_BYTES) return gDebugLog;
  const uint32_t codePage = uint32_t(LocaleCodePage(CurrentLocaleName()));
  return gDebugLog.substr(CharBoundaryAtOrAfter(gDebugLog, gDebugLog.size() - DEBUG_LOG_VIEW_BYTES, codePage));
}

void AppendDebugWindow() {
  if (gDebugWindowOpen == 1 && platform::ToolWindowExists()) {
    platform::SetToolWindowText(CodePageToUtf8(RestoreBackslashes(DebugLogTail()), CurrentLocaleName()));
  }
  gDebugWindowRefresh = 0;
}

void CloseDebugWindow() {
  gDebugWindowOpen = 0;
  platform::DestroyToolWindow();
}

void SaveDebugLog() {
  // Every carriage return before a line feed goes, a run of them too, as taking out the CR of the first CR LF
  // until none is left would do.
  std::string text;
  text.reserve(gDebugLog.size());
  for (char c : gDebugLog) {
    if (c == '\n') {
      while (!text.empty() && text.back() == '\r') text.pop_back();
    }
    text += c;
  }
  // A failed write (already reported by the writer) gets no "saved" notice: it would report the failure as
  // success.
  if (!WriteTextFile(RestoreBackslashes(text), "DebugLog.txt")) return;
  platform::OpenWithDesktop(GetExeFolder() + "DebugLog.txt");
  ShowRuntimeError(true, TranslateText(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "");
}
