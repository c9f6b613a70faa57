/*
 * Finds a label and works out how the loop stacks must change on the way to it. One forward walk
 * over the list tracks the loops that are open. A label before the jump is preferred, and the
 * operations back to it are gathered between label and jump; otherwise they are gathered from the
 * jump on until a label matches.
 */
#include "interpreter/label_jump.h"

#include "data/event_command.h"

namespace {

enum class Walk { kBefore, kBack, kAfter };

bool IsLoopEnd(int32_t code) { return code == 498 || (code >= 498000 && code <= 498999); }
bool IsCountedLoopStart(int32_t code) { return code == 179 || code == 179000; }

// The operation that enters the loop starting with `c`, or 0 with `isStart` false.
int32_t EnterOperation(const EventCommand& c, bool& isStart) {
  const int32_t code = c.Arg(0);
  isStart = code == 170 || IsCountedLoopStart(code);
  // The last digit tells the kinds apart: at indent 2 an endless loop gives 21, a counted loop 20.
  return code == 170 ? 10 * c.indent + 1 : 10 * c.indent;
}

void Pop(std::vector<int32_t>& stack) {
  if (!stack.empty()) stack.pop_back();
}

}  // namespace

LabelJump FindLabelJump(const std::vector<EventCommand>& list, int32_t current, const std::string& label,
                        const std::function<std::string(const std::string&)>& nameOf) {
  LabelJump jump;
  std::vector<int32_t> open;  // loops open at the line walked, as enter operations
  std::vector<int32_t> back;  // built from the front while walking back
  Walk walk = Walk::kBefore;
  for (int32_t i = 0; size_t(i) < list.size(); ++i) {
    const EventCommand& c = list[size_t(i)];
    if (i == current) {
      // A label was found earlier and the walk has reached the jump, so `back` is complete.
      if (walk == Walk::kBack) break;
      walk = Walk::kAfter;
    }
    bool isStart = false;
    const int32_t enter = EnterOperation(c, isStart);
    const bool isLabel = c.Arg(0) == 212 && nameOf(c.texts.empty() ? std::string() : c.texts[0]) == label;
    switch (walk) {
      case Walk::kBefore:
        if (isLabel) {
          jump.target = i;
          walk = Walk::kBack;
        } else if (isStart) {
          open.push_back(enter);
        } else if (IsLoopEnd(c.Arg(0))) {
          Pop(open);
        }
        break;
      case Walk::kBack:
        if (isStart) {
          open.push_back(enter);
          // Seen from the jump, directions are reversed: a loop that starts after the label must
          // be left, and one that ends there must be entered again.
          back.push_back(kPopLoop);
        } else if (IsLoopEnd(c.Arg(0)) && !open.empty()) {
          back.push_back(open.back());
          open.pop_back();
        }
        break;
      case Walk::kAfter:
        if (IsLoopEnd(c.Arg(0))) {
          Pop(open);
          jump.operations.push_back(kPopLoop);
        } else if (isStart) {
          open.push_back(enter);
          jump.operations.push_back(enter);
        } else if (isLabel) {
          jump.target = i;
          return jump;
        }
        break;
    }
  }
  // Drops the operations gathered after the jump when no label matched.
  if (walk != Walk::kBack) return LabelJump{};
  // Gathered from label to jump but applied from jump to label. With the label in an endless loop
  // at indent 0 and the jump in a later counted loop, `back` holds 1, -1; reversed, the counted
  // loop is left before the endless one is entered.
  jump.operations.assign(back.rbegin(), back.rend());
  return jump;
}

// Both stacks change together, so each loop id keeps its counter: 21 pushes id 2 with
// kEndlessLoopPasses, 20 pushes id 2 with 0.
void ApplyLoopOperation(int32_t operation, std::vector<int32_t>& loopIds, std::vector<int32_t>& loopCounters) {
  if (operation == kPopLoop) {
    Pop(loopIds);
    Pop(loopCounters);
  } else if (operation % 10 == 1) {
    loopIds.push_back(operation / 10);
    loopCounters.push_back(kEndlessLoopPasses);
  } else if (operation % 10 == 0) {
    loopIds.push_back(operation / 10);
    loopCounters.push_back(0);
  }
}
