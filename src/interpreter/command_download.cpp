// The download command (260): prepares a request from its arguments and hands it to the download, which runs
// it on its worker; the game reads the progress through system variables and may wait for the end.

#include "data/basic_data.h"
#include "data/event_command.h"
#include "files/safe_path.h"
#include "files/text_conversion.h"
#include "files/web_encoding.h"
#include "interpreter/event_location.h"
#include "interpreter/zere_interpreter.h"
#include "map/zere_map.h"
#include "messages/locale_names.h"
#include "messages/translate.h"
#include "net/net_download.h"
#include "state/error_report.h"
#include "text/decompile_text.h"

namespace {

// Bits of the first argument.
constexpr int32_t DOWNLOAD_INTO_STRING = 1 << 0;
constexpr int32_t DOWNLOAD_WAITS = 1 << 1;
// Bits of the option argument.
constexpr int32_t URL_AS_UTF8 = 1 << 1;
constexpr int32_t URL_QUERY_ENCODED = 1 << 2;
constexpr int32_t POSTS_FORM = 1 << 4;
constexpr int32_t FORM_AS_UTF8 = 1 << 5;
constexpr int32_t FORM_ENCODED = 1 << 6;
constexpr int32_t RECEIVES_UTF8 = 1 << 8;

constexpr int32_t DOWNLOAD_NOTHING = -4;
constexpr int32_t COMMON_SELF_FIRST = 1600000;
constexpr int32_t COMMON_SELF_LAST = 1699999;
constexpr int32_t COMMON_SELF_ABSOLUTE = 15000000;

// The text in the game's code page, unless the bit asks for UTF-8 in a game whose text is UTF-8.
std::string SentText(const std::string& text, bool asUtf8) {
  if (asUtf8 && gBasicData.utf8 == 1) return text;
  return Utf8ToCodePage(text.c_str(), CurrentLocaleName());
}

// The part after the URL's first "?" URL-encoded.
std::string EncodeQuery(const std::string& url) {
  const size_t mark = url.find('?');
  return mark == std::string::npos ? url : url.substr(0, mark + 1) + UrlEncode(url.substr(mark + 1));
}

}  // namespace

bool Zere_Interpreter::CommandDownload() {
  const EventCommand& c = *currentCommand;
  auto text = [&c](size_t i) { return i < c.texts.size() ? c.texts[i] : std::string(); };
  const bool hasOptions = c.args.size() >= 4;
  const int32_t options = hasOptions ? c.Arg(3) : 0;
  std::string url = SentText(CompileHere(text(0)), options & URL_AS_UTF8);
  if (options & URL_QUERY_ENCODED) url = EncodeQuery(url);
  const std::string target = DecompileText(CompileHere(text(1)));
  int32_t variable = c.Arg(2);
  if (variable >= COMMON_SELF_FIRST && variable <= COMMON_SELF_LAST) {
    variable = COMMON_SELF_ABSOLUTE + commonEventId * 100 + variable % 100;
  }
  const bool post = (options & POSTS_FORM) && c.texts.size() >= 3;
  std::string form;
  if (post) {
    form = SentText(DecompileText(CompileHere(text(2))), options & FORM_AS_UTF8);
    if (options & FORM_ENCODED) form = UrlEncode(form);
  }
  const bool convertCharset = !((options & RECEIVES_UTF8) && gBasicData.utf8 == 1);
  if (c.Arg(2) == DOWNLOAD_NOTHING) return true;
  if (!IsSafeRelativePath(target, 1)) {
    ShowRuntimeError(true, TranslateText(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"),
                     target, FormatEventLocation());
    return true;
  }
  gNetDownload.callerContext = {eventId, commonEventId, gMap.mapId};
  const int32_t mode = c.Arg(1);
  if (!gNetDownload.Start(url, target, mode & DOWNLOAD_INTO_STRING, variable,
                          (mode & DOWNLOAD_WAITS) ? &downloadWait : nullptr, post, form, convertCharset)) {
    ShowRuntimeError(true, TranslateText(u"前のインターネット接続が未終了です、以下のURLに接続できませんでした"),
                     text(0), "");
  }
  return true;
}
