#include "runtime/runtime_error.h"

#include <new>

#include "files/char_boundary.h"
#include "files/error_log.h"
#include "files/text_conversion.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "picture/mask_screen.h"
#include "platform/clock.h"
#include "platform/font/font.h"
#include "platform/font/string_draw.h"
#include "platform/frame_time_guard.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/mask.h"
#include "platform/hooks.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "platform/text/code_page.h"
#include "platform/text/utf8.h"
#include "platform/window.h"
#include "runtime/debug_log.h"
#include "runtime/function_keys.h"
#include "runtime/modal_loop.h"
#include "runtime/replay_record.h"
#include "save/save_manager.h"
#include "state/error_report.h"
#include "state/input_state.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"

namespace {

constexpr int kHoldPassesToClose = 10;  // a held confirm closes the report on the pass after this many

// Set once the report being shown has its lines on standard error: where its drawing then fails for want of
// memory, the player has read them there.
bool gLinesOnStandardError = false;

// A line that the report shows (drawn, and on standard error) holds at most this many characters; a longer
// one is cut at a whole character and ends in "…". The longest report text of the message table has 134
// characters, and the two rows that the report draws of a line hold about 200 half-width ones on a 640-pixel
// screen; a file name of a megabyte took a minute to draw whole. The error log, the debug log and the text
// the game reads back (system string 54) keep the whole lines.
constexpr size_t kShownReportCharacters = 200;

std::string CutForShowing(const std::string& line) {
  size_t at = 0;
  for (size_t n = 0; n < kShownReportCharacters && at < line.size(); ++n) {
    int bytes = 0;
    platform::DecodeUtf8(line.data() + at, line.size() - at, &bytes);
    at += size_t(bytes);
  }
  return at < line.size() ? line.substr(0, at) + "…" : line;
}

// The first line keeps only what follows the first occurrence of the game folder.
std::string KeepAfterFolder(std::string line, const std::string& folder) {
  if (size_t at = folder.empty() ? std::string::npos : line.find(folder); at != std::string::npos) {
    line.erase(0, at + folder.size());
  }
  return line;
}

std::string RemoveFolderPrefix(std::string line, const std::string& folder) {
  if (!folder.empty() && line.starts_with(folder)) line.erase(0, folder.size());
  return line;
}

// A line too wide for the screen is drawn as two rows, split near its middle at a character start.
void DrawReportLine(const std::string& line, int y, bool mayWrap) {
  const int font = platform::GetDefaultFontHandle();
  const uint32_t white = platform::MakeColor(255, 255, 255);
  if (!mayWrap || platform::GetStringWidth(font, line) < gScreenWidth) {
    platform::DrawStringToHandle(10, y, line, white, font);
    return;
  }
  const size_t half = CharBoundaryAtOrAfter(line, line.size() / 2, platform::CODE_PAGE_UTF8);
  platform::DrawStringToHandle(10, y, line.substr(0, half), white, font);
  platform::DrawStringToHandle(10, y + 10, line.substr(half), white, font);
}

void DrawReport(const std::string& line1, const std::string& line2, const std::string& line3) {
  SetToolFont();
  platform::SetBlendMode(1, 240);
  platform::DrawBox(0, 192, gScreenWidth, 288, platform::MakeColor(0, 50, 0), true);
  platform::SetBlendMode(0, 255);
  platform::SetDrawBrightness(255, 255, 255);
  DrawReportLine(line1, 200, true);
  DrawReportLine(line2, 234, true);
  DrawReportLine(line3, 260, false);
  platform::FlipScreen();
}

// " -->[MapEv 3/Common12/45line]": where the running command stands.
std::string LocationTag() {
  std::string tag = " -->[";
  if (gCurrentMapEventId != -1) tag += FormatText("MapEv %d/", gCurrentMapEventId);
  if (gCurrentCommonEventId != -1) tag += FormatText(TranslateText(u"ｺﾓﾝ%d/"), gCurrentCommonEventId);
  return tag + FormatText(TranslateText(u"%d行]"), gCurrentLine);
}

void AppendDebugLogEntry(const std::string& line1, const std::string& line2, const std::string& line3) {
  const char* locale = CurrentLocaleName();
  gDebugLog += Utf8ToCodePage(line1.c_str(), locale);
  gDebugLog += "\r\n";
  gDebugLog += Utf8ToCodePage(line2.c_str(), locale);
  gDebugLog += "\r\n";
  gDebugLog += Utf8ToCodePage(line3.c_str(), locale);
  gDebugLog += Utf8ToCodePage(LocationTag().c_str(), locale);
  gDebugLog += "\r\n";
}

// Pumps the window messages twice; false when the window is closing.
bool PumpTwice() {
  platform::ProcessMessages();
  return platform::ProcessMessages();
}

// One wait between two input polls: 1 ends the wait, 0 goes on, -1 when the window is closing.
int WaitBetweenPolls() {
  if (auto pass = platform::GetHooks().modalWaitPass) return pass();
  if (!platform::WaitMs(16)) return -1;
  return PumpTwice() ? 0 : -1;
}

// Waits until the player dismisses the report; false when the window is closing.
bool WaitForPlayer() {
  ReportWaitScope outsideTheRecord;  // the player's real keys dismiss the report, also in replay mode
  ModalKeyWaitScope keyWait;
  platform::PlayerWaitScope playerWait;  // not counted as the frame's time
  if (!platform::GetHooks().modalWaitPass && !PumpTwice()) return false;
  int held = 0;
  for (;;) {
    InputState::Update();
    if (gInput.f12Held || gInput.f11Held) {
      HandleFunctionKeys();
      return true;
    }
    if (gInput.actionPressed[ACTION_CONFIRM] || gInput.mousePressed[0]) return true;
    if (gInput.actionHeld[ACTION_CONFIRM] || gInput.mouseHeld[0]) {
      if (++held > kHoldPassesToClose) return true;
    } else {
      held = 0;
    }
    int wait = WaitBetweenPolls();
    if (wait < 0) return false;
    if (wait > 0) return true;
  }
}

// Nothing is reported while start-up or the title restart runs or a load replaces the game state. Once the
// game is quitting, reports are still logged to the file.
bool ReportIsSilent() { return gSceneController.stateReplaced || gSceneController.sceneState == SCENE_TITLE; }

// The file and data routines always ask for pending save writes to be flushed first. The answer says
// whether the player saw the report: a damaged data file found at start-up, while the report is silent,
// then gets a message box instead of ending the program without a word.
bool ReportFromFileRoutines(const std::string& line1, const std::string& line2, const std::string& line3) {
  const bool shown = !ReportIsSilent() && gSceneController.sceneState == SCENE_PLAY;
  ShowRuntimeError(true, line1, line2, line3);
  return shown;
}

void ShowReport(bool flushSaves, std::string line1, std::string line2, std::string line3) {
  if (ReportIsSilent()) return;
  if (gMaskScreen.created == 1) platform::SetUseMask(false);
  if (flushSaves) gSaveManager.FlushPendingWrites();
  line1 = KeepAfterFolder(std::move(line1), gZereFolder);
  line2 = RemoveFolderPrefix(std::move(line2), gZereFolder);
  line3 = RemoveFolderPrefix(std::move(line3), gZereFolder);
  for (const std::string* line : {&line1, &line2, &line3}) AppendErrorLog(*line);
  AppendErrorLog("--------------------");
  const std::string shown1 = CutForShowing(line1), shown2 = CutForShowing(line2);
  const std::string shown3 = CutForShowing(line3);
  // A player who started the game from a terminal, and a script, learn why the game stopped.
  platform::LogNoticeOneLine(shown1 + "\n" + shown2 + "\n" + shown3);
  gLinesOnStandardError = true;
  if (platform::QuitRequested() || gSceneController.sceneState == SCENE_QUIT) return EndTheGame();

  DrawReport(shown1, shown2, shown3);
  AppendDebugLogEntry(line1, line2, line3);
  gSceneController.errorLogText = line1 + "\n" + line2 + "\n" + line3;
  AppendDebugWindow();
  if (!WaitForPlayer()) return EndTheGame();
  platform::SetDefaultFontSize(gSystem.messageFontSize);
}

}  // namespace

bool ReportOutOfMemory(const std::string& text) {
  gLinesOnStandardError = false;
  try {
    return ReportFromFileRoutines(text, "", "");
  } catch (const std::bad_alloc&) {
    if (!gLinesOnStandardError) platform::LogNotice(text);  // writes without allocating
    EndTheGame();
    return true;
  }
}

void InstallRuntimeErrorReport() {
  SetRuntimeErrorReport(&ShowReport);
  SetRuntimeErrorSink(&ReportFromFileRoutines);
}
