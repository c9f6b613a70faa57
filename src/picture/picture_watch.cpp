/*
 * Builds trace text for watched pictures and adds finished lines to the debug log. AppendWatchText
 * filters by test play, watch list and operation, then lets PictureWatchText add the execution
 * point. It only returns the text; passing it to AppendToDebugLog is left to the caller.
 */
#include "picture/picture_watch.h"

#include "files/text_conversion.h"
#include "messages/format_text.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "picture/picture_context.h"
#include "picture/zere_picture.h"
#include "state/debug_log_text.h"
#include "state/startup_globals.h"

std::set<int32_t> gPictureWatchList;

bool PictureWatched(int32_t number) {
  return gDebugWindowOpen > 0 && !gPictureWatchList.empty() && gPictureWatchList.contains(number);
}

std::string PictureWatchText(int32_t number, const std::string& operationText) {
  const PictureExecutionPoint point = CurrentPictureExecutionPoint();
  std::string text = FormatText(TranslateText(u"# PictureWatch=> %d <%s>"), number, operationText.c_str());
  text += "\r\n     -->[";
  if (point.mapEvent != -1) text += FormatText("MapEv%d/", point.mapEvent);
  if (point.commonEvent != -1) text += FormatText(TranslateText(u"ｺﾓﾝ%d/"), point.commonEvent);
  text += FormatText(TranslateText(u"%d行]"), point.line);
  return text;
}

void AppendToDebugLog(const std::string& utf8Line) {
  gDebugLog += Utf8ToCodePage(utf8Line.c_str(), CurrentLocaleName());
  gDebugLog += "\r\n";
  gDebugWindowRefresh = 1;
}

std::string Zere_Picture::AppendWatchText(int32_t operation) const {
  static constexpr const char16_t* kOperations[] = {u"New", u"Move", u"Delete"};
  // The range test must precede the lookup below, since operation 3 would read past the
  // three-entry table.
  if (!gTestPlay || !PictureWatched(number) || operation < 0 || operation > 2) return "";
  return PictureWatchText(number, std::string(TranslateText(kOperations[operation])) + "/" + TranslateText(u"D"));
}
