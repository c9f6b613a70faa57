#include "interpreter/common_event_optimizer.h"

#include <string_view>

#include "data/common_event.h"
#include "messages/translate.h"
#include "platform/clock.h"
#include "platform/display/display.h"
#include "platform/platform.h"
#include "platform/quit_signal.h"
#include "state/startup_globals.h"

uint8_t gEventsHalted = 0;

namespace {

constexpr int32_t kBottom = -1;  // the bottom of the passes' line stacks
constexpr int kEventsBetweenMessages = 40;
constexpr int kWatchNoticeMs = 400;

bool BeginsWith(const std::vector<std::string>& texts, std::string_view prefix) {
  return !texts.empty() && std::string_view(texts[0]).substr(0, prefix.size()) == prefix;
}

bool IsSkippable(const EventCommand& c) {
  const int32_t code = c.Arg(0);
  if (code == 103 || code == 103000) return true;
  if (gTestPlay) return false;
  return code == 107 || (code == 106 && !BeginsWith(c.texts, "MessageBox:"));
}

void SetFast(EventCommand& c, int32_t code, std::vector<int32_t> jump) {
  c.args[0] = code;
  c.jumpData = std::move(jump);
}

// Pass 1: a run of two or more comments jumps from its first line to its last.
void MarkCommentRuns(std::vector<EventCommand>& list) {
  size_t first = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (IsSkippable(list[i])) continue;
    if (i >= first + 2) SetFast(list[first], 103000, {int32_t(i) - 1});
    first = i + 1;
  }
}

int32_t Top(const std::vector<int32_t>& stack) { return stack.back(); }
void Pop(std::vector<int32_t>& stack) {
  if (stack.size() > 1) stack.pop_back();  // the bottom stays
}

// Pass 2: a continue inside a loop knows its loop start.
void PrepareContinues(std::vector<EventCommand>& list) {
  std::vector<int32_t> starts{kBottom};
  for (size_t i = 0; i < list.size(); ++i) {
    EventCommand& c = list[i];
    const int32_t code = c.Arg(0);
    if (code == 170 || code == 179 || code == 179000) starts.push_back(int32_t(i));
    if (code == 498 || code == 498000 || code == 498001) Pop(starts);
    if (code == 176 || code == 176000) {
      if (Top(starts) != kBottom) {
        SetFast(c, 176000, {Top(starts), 0});
      } else {
        SetFast(c, 176, {});
      }
    }
  }
}

// Pass 3, backward: loop ends know their starts, breaks and continues their loop ends, and a counted loop
// of the literal count 0 is skipped whole.
void PrepareLoopEnds(std::vector<EventCommand>& list) {
  std::vector<int32_t> ends{kBottom};
  for (size_t n = list.size(); n-- > 0;) {
    EventCommand& c = list[n];
    const int32_t code = c.Arg(0), line = int32_t(n);
    if (code == 498 || code == 498000 || code == 498001) {
      ends.push_back(line);
    } else if (code == 170 || code == 179 || code == 179000) {
      const bool counted = code != 170;
      if (counted) {
        const bool skipped = c.Arg(1) == 0 && Top(ends) != kBottom;
        SetFast(c, skipped ? 179000 : 179, skipped ? std::vector<int32_t>{Top(ends)} : std::vector<int32_t>{});
      }
      if (Top(ends) != kBottom) SetFast(list[size_t(Top(ends))], counted ? 498001 : 498000, {line});
      Pop(ends);
    } else if (code == 171 || code == 171000) {
      if (Top(ends) != kBottom) {
        SetFast(c, 171000, {Top(ends)});
      } else {
        SetFast(c, 171, {});
      }
    } else if (code == 176000) {
      if (Top(ends) == kBottom || c.jumpData.size() < 2) {
        SetFast(c, 176, {});
      } else {
        c.jumpData[1] = Top(ends);
      }
    }
  }
}

}  // namespace

int OptimizeCommonEvents() {
  // Only a watch in test play sets the lists back, so only test play keeps a copy.
  const std::vector<CommonEvent> before = gTestPlay ? gCommonEvents : std::vector<CommonEvent>();
  for (size_t e = 0; e < gCommonEvents.size(); ++e) {
    // Once a quit signal came the run ends: the events left unprepared run as they are, as without the
    // optimiser, should any still run.
    if (platform::QuitSignal()) break;
    if (e % kEventsBetweenMessages == 0 && platform::PlatformIsRunning()) platform::ProcessMessages();
    std::vector<EventCommand>& list = gCommonEvents[e].commands;
    MarkCommentRuns(list);
    PrepareContinues(list);
    PrepareLoopEnds(list);
    if (!PrepareCommands(list, int32_t(e))) {
      gCommonEvents = before;
      if (platform::PlatformIsRunning()) {
        platform::SetWindowTitle(TranslateText(u"* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。"));
        platform::ProcessMessages();
        platform::WaitMs(kWatchNoticeMs);
      }
      return 1;
    }
  }
  return 1;
}
