/*
 * Compiles a message in a fixed order: the "@" line is taken off, the prefix and suffix are added,
 * then the compile passes run over the whole.
 */
#include "text/compile_message_text.h"

#include <string_view>
#include <utility>

#include "text/compile_token.h"
#include "text/text_compile_reports.h"
#include "text/text_number.h"
#include "variables/variable_ids.h"
#include "variables/zere_variables.h"

namespace {

constexpr size_t kFirstLineMaxCharacters = 9;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a three-byte character
// counts once.
size_t CountUtf8Characters(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += (uint8_t(c) & 0xC0) != 0x80;
  return count;
}

// "@value" and its line feed leave the text; the value goes to system variable 0. Without a line feed the
// whole text goes.
void TakeFirstLine(std::string& text) {
  const size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) {
    text.clear();
    return;
  }
  const std::string_view line = std::string_view(text).substr(1, lineFeed - 1);
  int32_t value = 0;
  if (CountUtf8Characters(line) > kFirstLineMaxCharacters) {
    text_compile_reports::FirstLineTooLong();
  } else {
    value = ParseTextNumber(line);
  }
  // A line that was too long still stores a value, 0.
  gVariables.SetValue(varid::kSystemVariables, value);
  text.erase(0, lineFeed + 1);
}

}  // namespace

std::string CompileMessageText(std::string text, int32_t mapId, int32_t mapEventId, int32_t commonEventId,
                               int32_t substitutionsOnly, int32_t wrap, const std::string* prefix,
                               const std::string* suffix, int32_t firstLine) {
  // Comes before the wrapping, since a prefix would move the "@" away from position 0.
  if (firstLine && !text.empty() && text[0] == '@') TakeFirstLine(text);
  if (wrap) {
    if (prefix) text.insert(0, *prefix);
    if (suffix) text += *suffix;
  }
  TextCompileState state{mapId, mapEventId, commonEventId, substitutionsOnly != 0};
  // The limit is read again before each pass: database text met in the first pass raises it to 2,
  // so codes inside that text get compiled too.
  for (int32_t pass = 0; pass < state.passLimit; ++pass) text = RunCompilePass(std::move(text), state);
  return text;
}
