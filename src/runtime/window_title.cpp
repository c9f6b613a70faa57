/*
 * Builds the window title by filling placeholders in a translated text and hands it to the
 * platform; step -1 selects the normal title, other steps the start-up gauge.
 */
#include "runtime/window_title.h"

#include "data/basic_data.h"
#include "files/text_utils.h"
#include "messages/translate.h"
#include "platform/display/display.h"
#include "platform/platform.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"

namespace {

// The cast turns a negative index into a huge one, so that too gives an empty text.
std::string BasicText(int index) {
  return size_t(index) < gBasicData.strings.size() ? gBasicData.String(index) : std::string();
}

// Step 3 gives three filled cells and one empty one; step 0 gives four empty ones.
std::string Gauge(int step) {
  std::string gauge;
  for (int i = 0; i < step; ++i) gauge += TranslateText(u"■ ");
  for (int i = 0; i < 4 - step; ++i) gauge += TranslateText(u"□ ");
  return gauge;
}

}  // namespace

std::string WindowTitleText(int step) {
  if (step == -1) {
    std::string text = TranslateText(u"<TITLE><TITLE_PLUS>　 <SOFT>　 F4:画面変更 / F8:情報変更");
    text = ReplaceAll(text, "<TITLE>", BasicText(STRING_TITLE));
    text = ReplaceAll(text, "<TITLE_PLUS>", BasicText(STRING_TITLE_ADDITION));
    return ReplaceAll(text, "<SOFT>", "");
  }
  std::string text =
      std::string(TranslateText(u"起動中です、初期化処理を行っています")) + " <GUAGE>" + "  <SOFT>";
  text = ReplaceAll(text, "<GUAGE>", Gauge(step));
  return ReplaceAll(text, "<SOFT>", gSoftModeFlag >= 1 ? TranslateText(u"【ソフトウェアモード】") : "");
}

void UpdateWindowTitle(int step) {
  platform::SetWindowTitle(WindowTitleText(step));
  // The pump waits until the platform reports that it is running.
  if (step != -1 && platform::PlatformIsRunning()) platform::ProcessMessages();
}

void HookSysCommand(bool maximized) { gWindowMaximized = maximized ? 1 : 0; }
