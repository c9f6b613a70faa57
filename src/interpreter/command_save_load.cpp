// Commands 220 (save, load, load and restart), 221 (read a variable of a save file) and 222 (write one).
// They reach the save manager through gSaveCommandHooks and always go on to the next line.

#include "data/event_command.h"
#include "files/safe_path.h"
#include "files/text_utils.h"
#include "interpreter/common_event_optimizer.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/save_commands.h"
#include "interpreter/zere_interpreter.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "variables/variable_ids.h"

SaveCommandHooks gSaveCommandHooks;

namespace {

constexpr int32_t kOperationSave = 0;
constexpr int32_t kOperationLoad = 1;
constexpr int32_t kOperationReplay = 2;
constexpr int32_t kIdIsOperand = 1 << 0;
constexpr char kErrorText[] = "<<ERROR>>";

struct SaveTarget {
  int32_t slot = 0;
  std::string name;
};

// Refuses a name that leaves the game folder, with its report.
bool Accepts(const SaveTarget& target) {
  if (IsSafeRelativePath(target.name, 1)) return true;
  ShowRuntimeError(true, TranslateText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
                   target.name, CurrentEventLocation());
  return false;
}

}  // namespace

// Compiled backslashes become plain ones (a plain backslash never forms a new compiled one, so one pass
// replaces them all), then each run of backslashes one.
std::string CleanSaveFileName(std::string name) {
  return CollapseRuns(ReplaceAll(name, std::string("\x01\x02\x01", 3), "\\"), '\\');
}

bool Zere_Interpreter::CommandSaveLoad() {
  const SaveCommandHooks& h = gSaveCommandHooks;
  if (h.flushPendingWrites) h.flushPendingWrites();
  const EventCommand& c = *currentCommand;
  const std::string text = GetString(c.Arg(2));
  SaveTarget target;
  if (text == kErrorText) {
    target = {GetValue(c.Arg(2)), SAVE_SLOT_PREFIX};
  } else {
    target = {0, CleanSaveFileName(text)};
  }
  if (!Accepts(target)) return true;
  switch (c.Arg(1)) {
    case kOperationSave:
      if (h.save) h.save(target.slot, target.name);
      return true;
    case kOperationLoad:
      if (isParallel) {
        ShowRuntimeError(true, TranslateText(u"【エラー】クラッシュの危険があるため、並列実行イベント内でのロードはできません！"),
                         CurrentEventLocation(), "");
        return true;
      }
      if (h.load && h.load(target.slot, true, false, target.name)) {
        // The loaded game comes in through the transition, started at once: only preparing it would
        // stop drawing until the game happened to start a transition of its own.
        CommandStartTransition();
        gMainInterpreter->commands = nullptr;
        gEventsHalted = 1;
      }
      return true;
    case kOperationReplay:
      if (h.load && h.load(target.slot, false, true, target.name)) gEventsHalted = 1;
      return true;
    default: return true;
  }
}

namespace {

// The slot and name of commands 221 and 222 (argument 2), and the variable ID in the file (argument 3).
struct FileVariable {
  SaveTarget target;
  int32_t id = 0;
};

FileVariable ReadFileVariable(Zere_Interpreter& in, const EventCommand& c) {
  FileVariable v;
  if (IsIntegerVariableId(c.Arg(2))) {
    v.target = {in.GetValue(c.Arg(2)), SAVE_SLOT_PREFIX};
  } else {
    v.target = {0, CleanSaveFileName(in.GetString(c.Arg(2)))};
  }
  const bool idIsOperand = c.args.size() >= 5 && (c.Arg(4) & kIdIsOperand);
  v.id = idIsOperand ? in.GetValue(c.Arg(3)) : c.Arg(3);
  return v;
}

}  // namespace

bool Zere_Interpreter::CommandReadSaveValues() {
  const EventCommand& c = *currentCommand;
  const FileVariable v = ReadFileVariable(*this, c);
  if (!Accepts(v.target)) return true;
  const SaveCommandHooks& h = gSaveCommandHooks;
  if (IsIntegerVariableId(c.Arg(1))) {
    SetValue(c.Arg(1), h.readValue ? h.readValue(v.target.slot, v.id, v.target.name) : 0);
  } else {
    SetString(c.Arg(1), h.readString ? h.readString(v.target.slot, v.id, v.target.name) : std::string());
  }
  return true;
}

bool Zere_Interpreter::CommandWriteSaveValues() {
  const EventCommand& c = *currentCommand;
  const FileVariable v = ReadFileVariable(*this, c);
  if (!Accepts(v.target)) return true;
  const SaveCommandHooks& h = gSaveCommandHooks;
  if (IsIntegerVariableId(c.Arg(1))) {
    if (h.writeValue) h.writeValue(v.target.slot, v.id, GetValue(c.Arg(1)), v.target.name);
  } else if (h.writeString) {
    h.writeString(v.target.slot, v.id, GetString(c.Arg(1)), v.target.name);
  }
  return true;
}
