/*
 * Turns failures of the variable store into three-line messages for the runtime error report. The
 * access code picks the function and passes the ID, and the function translates the text, fills in
 * the numbers and adds the current event's location. Nothing here changes a variable: what a
 * failed read answers, or whether a write is dropped, is decided by the caller.
 */
#include "variables/variable_reports.h"

#include "state/error_report.h"
#include "variables/variable_ids.h"
#include "messages/format_text.h"
#include "messages/translate.h"

namespace variable_reports {

namespace {

void Report(std::string line1, std::string line2, std::string line3) {
  ShowRuntimeError(true, std::move(line1), std::move(line2), std::move(line3));
}

// The template is translated before the number goes in, so a translation must keep the same
// placeholders in the same order. This holds for the other formatted texts below too.
std::string TargetText(int32_t id) { return FormatText(TranslateText(u"格納先 %d"), id); }

// Which database a cell ID names: 0 changeable, 1 user, 2 system.
int DatabaseIndex(int32_t base) {
  // The result indexes the kTexts tables below, so their order must stay changeable, user, system.
  // Any base other than the first two counts as system.
  return base == varid::kChangeableDatabase ? 0 : base == varid::kUserDatabase ? 1 : 2;
}

}  // namespace

void IntegerIntoCommonStringSlot(int32_t id) {
  Report(TranslateText(u"整数をコモンセルフの文字列域に代入しようとしました"), CurrentEventLocation(),
         std::to_string(id));
}

// `index` counts from 0, so the size asked for is index + 1: for 2,300,007 the message names spare
// set 3 and 8 variables. Set 0 has its own text, without a set number.
void OutsideVariableSet(int32_t id, int32_t set, int32_t index) {
  std::string text =
      set == 0
          ? FormatText(
                TranslateText(
                    u"エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを%d個に増やしてください"),
                index + 1)
          : FormatText(
                TranslateText(
                    u"エラー：以下の変数の保存領域が確保されていません、予備変数%dのサイズを%d個に増やしてください"),
                set, index + 1);
  Report(CurrentEventLocation(), std::move(text), std::to_string(id));
}

void TextIntoCommonIntegerSlot(int32_t id) {
  Report(TranslateText(u"文字列をコモンセルフの整数域に代入しようとしました"), CurrentEventLocation(),
         TargetText(id));
}

void DatabaseRefusedInteger(int32_t id, int32_t base) {
  static constexpr const char16_t* kTexts[] = {
      u"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました",
      u"ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました",
      u"システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました"};
  Report(TranslateText(kTexts[DatabaseIndex(base)]), CurrentEventLocation(), TargetText(id));
}

void DatabaseRefusedText(int32_t id, int32_t base) {
  static constexpr const char16_t* kTexts[] = {
      u"可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました",
      u"ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました",
      u"システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました"};
  Report(TranslateText(kTexts[DatabaseIndex(base)]), CurrentEventLocation(), TargetText(id));
}

void UnwritableId(int32_t id, int32_t value) {
  Report(FormatText(TranslateText(u"格納先 %d 代入値 %d  変数処理:エラー、代入できません"), id, value),
         CurrentEventLocation(), "");
}

void OldCommonSelfRead() {
  Report(TranslateText(u"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"),
         CurrentEventLocation(), "");
}

void OldCommonSelfWrite() {
  Report(TranslateText(u"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"),
         CurrentEventLocation(), "");
}

// GetValue calls this for 3,000,000 .. 3,999,999 and then answers -1.
void StringVariableReadAsInteger(int32_t id) {
  Report(FormatText(TranslateText(u"「変数」呼び出し時の呼び出しIDが不適切です => ID %d"), id),
         CurrentEventLocation(), "");
}

void TextIntoIntegerPlace(int32_t id, const std::string& text) {
  Report(FormatText(TranslateText(u"格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました"),
                    id, text.c_str()),
         CurrentEventLocation(), "");
}

}  // namespace variable_reports
