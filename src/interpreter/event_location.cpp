/*
 * Builds the location text from the current interpreter and, when a caller is found, appends the
 * trace of the calls that led to it.
 */
#include "interpreter/event_location.h"

#include "state/error_report.h"
#include "files/text_utils.h"
#include "interpreter/call_chain.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/translate.h"
#include "interpreter/call_trace.h"

Zere_Interpreter* gOutermostInterpreter = nullptr;

namespace {

std::string Place(int32_t mapEvent, int32_t commonEvent, int32_t line) {
  std::string text = TranslateText(u"処理地点:【");
  if (mapEvent != -1) text += FormatText(TranslateText(u"マップEv %d "), mapEvent);
  if (commonEvent != -1) text += FormatText(TranslateText(u"コモンEv %d "), commonEvent);
  return text + FormatText(TranslateText(u"行 %d 】"), line);
}


}  // namespace

std::string FormatEventLocation() {
  const Zere_Interpreter* in = gCurrentInterpreter;
  // Without a current interpreter, the last published ids and line are used.
  if (!in) return Place(gCurrentMapEventId, gCurrentCommonEventId, gCurrentLine);
  std::string text = Place(in->eventId, in->commonEventId, in->line);
  const Zere_Interpreter* caller = gOutermostInterpreter ? FindCaller(*gOutermostInterpreter, in) : nullptr;
  if (caller) {
    // Line breaks are removed so that the trace stays on the location's own line.
    text += "       <=[ " + ReplaceAll(BuildCallTraceText(gOutermostInterpreter, caller, true), "\r\n", "") + " ]";
  }
  return text;
}
