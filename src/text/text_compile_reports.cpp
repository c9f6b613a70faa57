/*
 * Turns errors met while compiling text codes into runtime error reports. Each public function
 * picks a message, has it translated and passes three lines to Report, which hands them to
 * ShowRuntimeError. The lines after the message carry the offending number, the event location or
 * nothing, depending on the error. No limit is tested here, so the caller must already have found
 * the error.
 */
#include "text/text_compile_reports.h"

#include <string>

#include "messages/format_text.h"
#include "messages/translate.h"
#include "state/error_report.h"
#include "text/control_codes.h"

namespace text_compile_reports {

namespace {

// An unlisted kind gives an empty text rather than null, so the result can go straight to the
// translation.
const char16_t* MissingCloseMessage(int32_t kind) {
  // The nine kinds after TOKEN_VARIABLE share one message, so they are tested as a range:
  // TOKEN_VARIABLE + 9 still matches, while + 10 goes on to the switch. TOKEN_VARIABLE itself has
  // its own case there.
  if (kind > TOKEN_VARIABLE && kind <= TOKEN_VARIABLE + 9) return u"エラー：\\v?の「]」が見つかりません";
  switch (kind) {
    case TOKEN_VARIABLE:
      return u"エラー：\\v[の「]」が見つかりません";
    case TOKEN_STRING:
      return u"エラー：\\sの「]」が見つかりません";
    case TOKEN_SELF:
      return u"エラー：\\selfの「]」が見つかりません";
    case TOKEN_COMMON_SELF:
      return u"エラー：\\cselfの「]」が見つかりません";
    case TOKEN_SYSTEM:
      return u"エラー：\\sysの「]」が見つかりません";
    case TOKEN_SYSTEM_STRING:
      return u"エラー：\\sysSの「]」が見つかりません";
    // The three database kinds share one message, with a question mark where their codes differ.
    case TOKEN_USER_DB:
    case TOKEN_CHANGEABLE_DB:
    case TOKEN_SYSTEM_DB:
      return u"エラー：\\?dbの「]」が見つかりません";
    case TOKEN_COLOR:
      return u"エラー：\\cの「]」が見つかりません";
    case TOKEN_FONT_SLOT:
      return u"エラー：\\fontの「]」が見つかりません";
    case TOKEN_FONT_SIZE:
      return u"エラー：\\fの「]」が見つかりません";
    case TOKEN_LINE_HEIGHT:
      return u"エラー：\\mの「]」が見つかりません";
    case TOKEN_SPACING:
      return u"エラー：\\-の「]」が見つかりません";
    case TOKEN_SPEED:
      return u"エラー：\\spの「]」が見つかりません";
    case TOKEN_LINE_SPACING:
      return u"エラー：\\spaceの「]」が見つかりません";
    case TOKEN_ICON:
    case TOKEN_ICON_SHARP:
      return u"エラー：\\iの「]」が見つかりません";
    case TOKEN_MOVE_X:
      return u"エラー：\\mxの「]」が見つかりません";
    case TOKEN_MOVE_Y:
      return u"エラー：\\myの「]」が見つかりません";
    case TOKEN_PEN_X:
      return u"エラー：\\axの「]」が見つかりません";
    case TOKEN_PEN_Y:
      return u"エラー：\\ayの「]」が見つかりません";
    case TOKEN_EDGE_WIDTH:
      return u"エラー：\\wE[の「]」が見つかりません";
    case TOKEN_EDGE_COLOR:
      return u"エラー：\\cE[の「]」が見つかりません";
    case TOKEN_SHADOW_COLOR:
      return u"エラー：\\cS[の「]」が見つかりません";
    case TOKEN_INLINE_SIZE:
      return u"エラー：\\isize[の「]」が見つかりません";
    case TOKEN_LINE_START_X:
      return u"エラー：\\bx[の「]」が見つかりません";
    case TOKEN_FONT_SIZE_CHANGE:
      return u"エラー：\\f+[の「]」が見つかりません";
    case TOKEN_PICTURE_TEXT:
      return u"エラー：\\pic[の「]」が見つかりません";
    default:
      return u"";
  }
}

// The catalogue's texts are copied at once: its result ring is per thread but short.
void Report(std::string line1, std::string line2, std::string line3) {
  ShowRuntimeError(true, std::move(line1), std::move(line2), std::move(line3));
}

}  // namespace

// The event location takes the second line, as there is no number to show.
void MissingClose(int32_t kind) {
  Report(TranslateText(MissingCloseMessage(kind)), CurrentEventLocation(), std::string());
}

void FirstLineTooLong() {
  Report(TranslateText(u"＠後に数字だけでなく、文字が入っている可能性があります"), std::string(),
         std::string());
}

// For 12000 the second line, if untranslated, ends in "> 12000", which moves the event location to
// the third.
void ColorTooLarge(int32_t number) {
  Report(TranslateText(u"エラー：\\cの[]内は9999以下までしか受け付けません"),
         FormatText(TranslateText(u"指定色 > %d"), number), CurrentEventLocation());
}

// Takes no number, so the report gives only the allowed range, 0 to 3.
void FontSlotOutside() {
  Report(TranslateText(u"エラー：\\fontの[ ]内の値が0～3の範囲を超えています"), std::string(), std::string());
}

// The number stands alone on the second line, for example 150 against the stated range of -100 to
// 100.
void SpacingOutside(int32_t number) {
  Report(TranslateText(u"エラー：\\-の数値が-100～100の範囲を超えています"), std::to_string(number),
         CurrentEventLocation());
}

}  // namespace text_compile_reports
