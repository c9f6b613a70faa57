// Command 106, a line of text for the game's developer: "MessageBox:" shows the rest in a message box,
// "PictureWatch:" and "ValWatch:" start or stop watching a picture number or a variable, and any other text
// goes into the debug log with the command's place while the debug window is open.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "files/leading_number.h"
#include "files/text_conversion.h"
#include "files/text_utils.h"
#include "interpreter/event_location.h"
#include "interpreter/value_watch.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "picture/picture_watch.h"
#include "platform/hooks.h"
#include "state/debug_log_text.h"
#include "state/error_report.h"
#include "text/compile_message_text.h"
#include "text/compiled_text_to_plain.h"

namespace {

constexpr std::string_view kMessageBox = "MessageBox:";
constexpr std::string_view kPictureWatch = "PictureWatch:";
constexpr std::string_view kValWatch = "ValWatch:";
constexpr int32_t kMapSelfFirst = 1100000, kMapSelfEnd = 1200000;

struct WatchRequest {
  bool on = false;
  std::string numberText;  // still to be compiled
};

// "ON=" switches on, "OFF=" off; anything else is the number itself and switches off.
WatchRequest ReadWatchRequest(std::string_view rest) {
  if (rest.starts_with("ON=")) return {true, std::string(rest.substr(3))};
  if (rest.starts_with("OFF=")) return {false, std::string(rest.substr(4))};
  return {false, std::string(rest)};
}

void LogWatchChange(const char16_t* format, int32_t number) {
  if (gDebugWindowOpen == 1) AppendToDebugLog(FormatText(TranslateText(format), number));
  gDebugWindowRefresh = 1;
}

void SetWatch(std::set<int32_t>& list, int32_t number, bool on) {
  if (on) {
    list.insert(number);
  } else {
    list.erase(number);
  }
}

}  // namespace

void Zere_Interpreter::CommandDebugText() {
  const std::string text = currentCommand->texts.empty() ? std::string() : currentCommand->texts[0];
  const std::string_view t = text;
  if (t.starts_with(kMessageBox)) {
    platform::ShowMessageBox("Message", CompileHere(text.substr(kMessageBox.size())));
  } else if (t.starts_with(kPictureWatch)) {
    const WatchRequest request = ReadWatchRequest(t.substr(kPictureWatch.size()));
    const int32_t number = LeadingNumber(CompileHere(request.numberText), BLANKS_WHITE_SPACE);
    SetWatch(gPictureWatchList, number, request.on);
    return LogWatchChange(request.on ? u"# 開始 ﾋﾟｸﾁｬ番号監視 %d" : u"# 終了 ﾋﾟｸﾁｬ番号監視 %d", number);
  } else if (t.starts_with(kValWatch)) {
    const WatchRequest request = ReadWatchRequest(t.substr(kValWatch.size()));
    const int32_t relative = LeadingNumber(CompileHere(request.numberText), BLANKS_WHITE_SPACE);
    // A map event's self variable needs a map event to be made absolute for.
    if (relative >= kMapSelfFirst && relative < kMapSelfEnd && eventId == -1) {
      ShowRuntimeError(true,
                       FormatText(TranslateText(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
                                  relative),
                       FormatEventLocation(), "");
      return;
    }
    const int32_t id = AbsoluteVariableId(relative, eventId, commonEventId);
    SetWatch(gValWatchList, id, request.on);
    return LogWatchChange(request.on ? u"# 開始 変数監視=> %d" : u"# 停止 変数監視=> %d", id);
  }
  if (gDebugWindowOpen != 1) return;
  const std::string lines = ReplaceAll(CompileHere(text), "\n", "\r\n");
  gDebugLog += Utf8ToCodePage(CompiledTextToPlain(lines).c_str(), CurrentLocaleName());
  AppendToDebugLog(" " + WatchLocationTail());
}
