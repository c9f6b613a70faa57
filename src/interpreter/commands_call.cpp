// Event calls: command 210 runs a map event's page or a common event as a subroutine (a child interpreter
// that the caller's update runs at once); command 300 calls a common event by name, or from a ".common"
// file that it loads on first use.
//
// Calls nest by recursion. Besides the call depth of common events (refused by 210 beyond 500, only
// reported by 300), every call counts in the nesting of updates, and a call that would pass
// kMaxCallNesting is refused with 210's report, so that no chain of calls can exhaust the stack.

#include <algorithm>
#include <map>
#include <type_traits>

#include "data/common_event.h"
#include "interpreter/call_chain.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/event_data_reload.h"
#include "interpreter/event_location.h"
#include "interpreter/interpreter_frame.h"
#include "interpreter/string_operation.h"
#include "interpreter/zere_interpreter.h"
#include "variables/zere_variables.h"
#include "map/zere_map.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "state/data_version.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t kCommonEventByNumber = 500000, kRelativeCommonEvent = 600000;
constexpr int32_t kMaxDepth = 500;
constexpr int32_t kDataVersionPageOperand = 323;
constexpr int32_t kCommonSelf = 15000000;
constexpr int32_t kArgumentsWantReturn = 1 << 24;
constexpr int32_t kNameCompiled = 1 << 8;

// The ".common" files loaded so far: file name -> index of its first common event.
std::map<std::string, int32_t> gLoadedCommonFiles;

// An append moves the common events, each taking its command list along: the commands stay where they
// are (so `currentCommand` stays good), and only the lists' places are pointed at again.
static_assert(std::is_nothrow_move_constructible_v<CommonEvent>);

int32_t CommonSelf(int64_t index, int64_t slot) { return int32_t(uint32_t(uint64_t(kCommonSelf + index * 100 + slot))); }


void ReportTestPlayOnly(const std::string& line2) {
  if (gTestPlay) ShowRuntimeError(true, TranslateText(u"【テストプレイ専用エラー】"), line2, "");
}

}  // namespace

void ForgetLoadedCommonFiles() { gLoadedCommonFiles.clear(); }

// Beyond the nesting bound a call is refused with the report of the depth limit.
bool Zere_Interpreter::CallLimitReached(int32_t commonEvent) {
  if (UpdatesInProgress() < kMaxCallNesting) return false;
  std::string what;
  if (commonEvent >= 0) {
    what = FormatText(TranslateText(u"コモンイベント %d [%s]"), commonEvent, gCommonEvents[size_t(commonEvent)].name.c_str());
  }
  ShowRuntimeError(true, TranslateText(u"【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。"),
                   what, FormatEventLocation());
  return true;
}

bool Zere_Interpreter::CommandCallEvent() {
  const int32_t v = ArgValue(1);
  if (v >= kCommonEventByNumber) {
    const int64_t count = int64_t(gCommonEvents.size());
    int64_t index = int64_t{v} - kCommonEventByNumber;
    if (v >= kRelativeCommonEvent) {
      index = std::clamp<int64_t>(int64_t{commonEventId} + v - (kRelativeCommonEvent + 100), 0, std::max<int64_t>(count - 1, 0));
    }
    if (index >= count) {
      ReportTestPlayOnly(FormatText(TranslateText(u"存在しないコモンEv%dを呼び出そうとしました"), v % kCommonEventByNumber));
      return true;
    }
    if (depth > kMaxDepth) {
      ShowRuntimeError(true, TranslateText(u"【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。"),
                       FormatText(TranslateText(u"コモンイベント %d [%s]"), int32_t(index), gCommonEvents[size_t(index)].name.c_str()),
                       FormatEventLocation());
      return true;
    }
    return CallCommonEvent(int32_t(index));
  }
  const EventCommand& c = *currentCommand;
  int32_t page = 0;
  if (gDataVersion >= kDataVersionPageOperand) {
    // The page operand names the variable one below it and holds the page one above (wrapping, not trapping).
    page = c.Arg(2) < 999999 ? c.Arg(2) : int32_t(uint32_t(GetValue(int32_t(uint32_t(c.Arg(2)) + 1u))) - 1u);
  } else {
    page = ArgValue(2);
  }
  const int32_t target = v == -1 ? eventId : v;
  const int32_t at = gMap.FindEvent(target);
  if (at < 0 || page >= int32_t(gMap.events[size_t(at)].data.pages.size())) {
    ReportTestPlayOnly(FormatText(TranslateText(u"存在しないマップEv%d,ページ%dを呼び出そうとしました"), v, page));
    return true;
  }
  if (CallLimitReached(-1)) return true;
  Zere_Event& event = gMap.events[size_t(at)];
  if (page < 0 && gDataVersion >= kDataVersionPageOperand) event.Refresh(0);
  const std::vector<EventCommand>& program = page < 0 ? event.commands : event.data.pages[size_t(page)].commands;
  children.assign(1, Zere_Interpreter());
  Zere_Interpreter& child = children.front();
  child.ownCommands = program.empty() ? std::vector<EventCommand>(1) : program;
  if (program.empty()) child.ownCommands[0].args = {COMMAND_END};
  child.Start(&child.ownCommands, target, -1);
  child.isParallel = isParallel;
  return true;
}

// Arguments into the called common event's self variables, the child on the common event's own list, and
// the place that receives its return value.
bool Zere_Interpreter::CallCommonEvent(int32_t index) {
  if (CallLimitReached(index)) return true;
  const EventCommand& c = *currentCommand;
  const int32_t word = c.Arg(2);
  const int32_t ni = word & 0xF, ns = (word >> 4) & 0xF;
  for (int32_t k = 0; k < ni; ++k) gVariables.SetValue(CommonSelf(index, k), GetValue(c.Arg(size_t(3 + k))));
  for (int32_t k = 0; k < ns; ++k) {
    std::string text;
    if (word & (1 << (12 + k))) {
      const size_t string = size_t(k + 1);
      text = CompileHere(string < c.texts.size() ? c.texts[string] : std::string());
    } else {
      text = GetString(c.Arg(size_t(3 + ni + k)));
    }
    gVariables.SetString(CommonSelf(index, 5 + k), text);
  }
  children.assign(1, Zere_Interpreter());
  Zere_Interpreter& child = children.front();
  child.Start(&gCommonEvents[size_t(index)].commands, eventId, index);
  child.depth = depth + 1;
  child.isMain = isMain;
  child.isParallel = isParallel;
  returnTarget = returnSource = 0;
  const int32_t slot = gCommonEvents[size_t(index)].returnVariable;
  if (!(word & kArgumentsWantReturn) || slot == -1) return true;
  int32_t destination = c.Arg(size_t(3 + ni + ns));
  if (destination >= 1600000 && destination <= 1699999) {
    destination = CommonSelf(commonEventId, destination % 100);
  } else if (destination >= 1100000 && destination <= 1199999) {
    if (eventId == -1) {
      ShowRuntimeError(true,
                       FormatText(TranslateText(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"),
                                  destination),
                       FormatEventLocation(), "");
      return true;
    }
    destination = int32_t(uint32_t(1000000 + int64_t{eventId} * 10 + destination % 10));
  } else if (destination >= 9190000 && destination <= 9199999) {
    destination = int32_t(uint32_t(9100000 + int64_t{eventId} * 10 + destination % 10));
  }
  returnSource = CommonSelf(index, slot);
  returnTarget = destination;
  return true;
}

bool Zere_Interpreter::CommandCallByName() {
  const EventCommand& c = *currentCommand;
  std::string name = c.texts.empty() ? std::string() : c.texts[0];
  if (c.Arg(1) & kNameCompiled) name = CompileName(name, gMap.mapId);
  int32_t index = -1;
  if (name.size() >= 7 && name.find(".common") != std::string::npos) {
    if (!LoadCommonFile(name, index)) return true;
  } else {
    const auto found = gCommonEventNameMap.find(name);
    if (found == gCommonEventNameMap.end()) return true;
    index = found->second;
  }
  if (index < 0 || size_t(index) >= gCommonEvents.size()) return true;
  if (depth > kMaxDepth) {
    ShowRuntimeError(true, TranslateText(u"コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。"),
                     FormatEventLocation(), "");
  }
  return CallCommonEvent(index);
}

// A ".common" file below the game folder: refused outside the main interpreter; loaded once, appended to the
// common events with their self variables and names, and optimised with all of them.
bool Zere_Interpreter::LoadCommonFile(const std::string& name, int32_t& index) {
  if (!isMain) {
    ShowRuntimeError(true, TranslateText(u"【エラー】並列イベント中では.commonファイルの読み込みはできません。"),
                     FormatEventLocation(), "");
    return false;
  }
  if (gTestPlay) {
    ShowRuntimeError(true, TranslateText(u"【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。"),
                     TranslateText(u"正常動作は保証できませんのでご了承ください"), FormatEventLocation());
  }
  // A title restart reloads the common events: a remembered index beyond them is loaded again.
  const auto loaded = gLoadedCommonFiles.find(name);
  if (loaded != gLoadedCommonFiles.end() && size_t(loaded->second) < gCommonEvents.size()) {
    index = loaded->second;
    return true;
  }
  // A name that leaves the game folder (a drive, "..", an absolute name, a link leading out) opens nothing.
  const int32_t first = int32_t(gCommonEvents.size());
  const int32_t added = IsReadablePath(name) ? LoadCommonEventFile(name, first) : -1;
  // The list may have moved: the running common events (this caller's among them) follow it at once.
  RepointCommonEventPrograms();
  if (added < 0) return false;
  gVariables.commonSelfInts.resize(gCommonEvents.size(), std::vector<int32_t>(100, 0));
  gVariables.commonSelfStrings.resize(gCommonEvents.size(), std::vector<std::string>(5));
  gLoadedCommonFiles[name] = first;
  for (size_t i = size_t(first); i < gCommonEvents.size(); ++i) gCommonEventNameMap[gCommonEvents[i].name] = int32_t(i);
  OptimizeCommonEvents();
  index = first;
  return true;
}
