/*
 * Builds the debug window's trace of a write to a watched variable: the ID and value, then the
 * place of the running command, converted from UTF-8 to the locale's code page as it joins the
 * log.
 */
#include "interpreter/value_watch.h"

#include "files/text_conversion.h"
#include "files/text_utils.h"
#include "interpreter/zere_interpreter.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "state/debug_log_text.h"

std::set<int32_t> gValWatchList;

std::string WatchLocationTail() {
  std::string text = "-->[";
  // An ID of -1 means no such event, and its part is left out.
  if (gCurrentMapEventId != -1) text += FormatText("MapEv%d/", gCurrentMapEventId);
  if (gCurrentCommonEventId != -1) text += FormatText(TranslateText(u"ｺﾓﾝ%d/"), gCurrentCommonEventId);
  text += FormatText(TranslateText(u"%d行]"), gCurrentLine);
  return text;
}

void TraceWatchedWrite(int32_t id, const std::string& valueText, bool textWrite) {
  if (gDebugWindowOpen < 1 || !gValWatchList.contains(id)) return;
  const char* head = TranslateText(u"# ValWatch=>  %d = %s");
  // Text writes cut the placeholders out of the translated head and append ID and value.
  std::string text = textWrite ? ReplaceAll(head, "%d = %s", "") + std::to_string(id) + " = " + valueText
                               : FormatText(head, id, valueText.c_str());
  text += "\r\n     " + WatchLocationTail();
  gDebugLog += Utf8ToCodePage(text.c_str(), CurrentLocaleName());
  gDebugLog += "\r\n";
  gDebugWindowRefresh = 1;
}
