#include "interpreter/call_trace.h"

#include "interpreter/call_chain.h"
#include "interpreter/zere_interpreter.h"

namespace {

// The line of a calling interpreter has already moved past its call command.
std::string TraceLine(const Zere_Interpreter& in) {
  const bool mapEvent = in.eventId != -1, common = in.commonEventId != -1;
  std::string text;
  if (mapEvent) text += "Ev" + std::to_string(in.eventId) + " ";
  if (common) text += "Common" + std::to_string(in.commonEventId);
  return text + " line" + std::to_string(in.children.empty() ? in.line : in.line - 1);
}

}  // namespace

std::string BuildCallTraceText(const Zere_Interpreter* outermost, const Zere_Interpreter* interpreter,
                               bool innermostFirst) {
  if (!interpreter) return {};
  int level = outermost ? CallLevelOf(*outermost, interpreter) : -1;
  if (level < 0) outermost = interpreter, level = 0;
  std::string text = TraceLine(*(innermostFirst ? interpreter : outermost));
  if (innermostFirst) {
    for (int i = level - 1; i >= 0; --i) text += " <- \r\n" + TraceLine(*CallAt(*outermost, i));
  } else {
    for (int i = 1; const Zere_Interpreter* in = CallAt(*outermost, i); ++i)
      text += " -> \r\n" + TraceLine(*in);
  }
  return text;
}
