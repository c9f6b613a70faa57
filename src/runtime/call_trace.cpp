/*
 * Builds the text by following parent links outwards, or by climbing to the outermost caller and
 * then following first children inwards.
 */
#include "runtime/call_trace.h"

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

std::string BuildCallTraceText(const Zere_Interpreter* interpreter, bool innermostFirst) {
  if (!interpreter) return {};
  const Zere_Interpreter* in = interpreter;
  if (innermostFirst) {
    std::string text = TraceLine(*in);
    for (in = in->parent; in; in = in->parent) text += " <- \r\n" + TraceLine(*in);
    return text;
  }
  while (in->parent) in = in->parent;
  std::string text = TraceLine(*in);
  // Going down, the path takes the first child at each level, so it need not pass through the
  // interpreter that was handed in.
  for (in = in->children.empty() ? nullptr : &in->children.front(); in;
       in = in->children.empty() ? nullptr : &in->children.front()) {
    text += " -> \r\n" + TraceLine(*in);
  }
  return text;
}
