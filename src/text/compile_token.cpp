/*
 * Turns control codes into values or byte sequences, working from the last token to the first.
 * Everything behind a token is therefore compiled before the token itself, so in a nested code the
 * inner value is in place when the outer one reads its number. Each token is handled at the front
 * of the output built so far, and the compile state passes through all of them.
 */
#include "text/compile_token.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/quit_poll.h"
#include "state/startup_globals.h"
#include "text/compiled_sequence.h"
#include "text/control_code_table.h"
#include "text/control_codes.h"
#include "text/lex_control_codes.h"
#include "text/text_compile_reports.h"
#include "text/text_number.h"
#include "text/text_substitutions.h"

namespace {

// The length counts itself and the code but not the start byte, so a plain sequence takes three
// bytes with length 2.
std::string Sequence(uint8_t code, uint8_t length = 2) { return {SEQUENCE_START, char(length), char(code)}; }

// The number of a "[n]" code and how many bytes of the text the code covers: through its "]", or only the
// backslash and the first letter when the "]" is missing (reported).
struct BracketArgument {
  int32_t number;
  size_t covered;
};

BracketArgument ReadBracketArgument(TokenText& text, const ControlCodeSpec& spec) {
  const size_t close = text.FindClose();
  if (close == TokenText::npos) text_compile_reports::MissingClose(spec.kind);
  const int32_t number = ParseTextNumber(text, spec.nameLength);
  return {number, close == TokenText::npos ? 2 : close + 1};
}

// Only reports; the value is still brought into range afterwards, so color 12000 is reported and
// stored as 9999.
void ReportNumber(int32_t kind, int32_t n) {
  if (kind == TOKEN_COLOR && n > 9999) text_compile_reports::ColorTooLarge(n);
  if (kind == TOKEN_FONT_SLOT && (n < 0 || n > 3)) text_compile_reports::FontSlotOutside();
  if (kind == TOKEN_SPACING && gTestPlay && (n < -100 || n > 100)) text_compile_reports::SpacingOutside(n);
}

// The stored value: the speed maps 0 and below to its default 65535, the line height is bounded by the
// screen width, every other code clamps n + offset into its range.
int32_t StoredValue(const ControlCodeSpec& spec, int32_t n) {
  const NumberLayout& layout = spec.number;
  // The cap holds for positive speeds only: 70000 becomes 60000, while 0 gives the larger 65535.
  if (spec.kind == TOKEN_SPEED) return n <= 0 ? 65535 : std::min(n, layout.high);
  // Taking at least layout.low keeps the bounds in order, which std::clamp requires.
  const int32_t high = spec.kind == TOKEN_LINE_HEIGHT ? std::max(gScreenWidth, layout.low) : layout.high;
  // Added in 64 bits so that a huge n cannot overflow before the clamp. With offset 5000, -5200
  // gives -200 and is stored as 0.
  return int32_t(std::clamp<int64_t>(int64_t(n) + layout.offset, layout.low, high));
}

std::string NumberSequence(const ControlCodeSpec& spec, int32_t n) {
  ReportNumber(spec.kind, n);
  const NumberLayout& layout = spec.number;
  const int32_t value = StoredValue(spec, n);
  // A color has three digits and a trailer, so its length is 2 + 3 + 1 = 6.
  std::string out = Sequence(spec.code, uint8_t(2 + layout.digits + (layout.trailer ? 1 : 0)));
  if (layout.digits == 1) {
    // The bias makes negative values fit a byte: spacing -100 is stored as 20 and 100 as 220.
    out += char(value + layout.oneDigitBias);
  } else {
    AppendDigits(out, value, layout.digits);
  }
  if (layout.trailer) out += SEQUENCE_START;
  return out;
}

// A database code without "]" is reported and stays as written.
void HandleDatabaseCode(TokenText& text, const ControlCodeSpec& spec, TextCompileState& state) {
  const size_t close = text.FindClose();
  if (close == TokenText::npos) {
    text_compile_reports::MissingClose(spec.kind);
    return;
  }
  // A "]" that comes before the end of the name gives an empty argument; without the bound, close
  // - from would wrap round.
  const size_t from = std::min<size_t>(spec.nameLength, close);
  text.Replace(close + 1, DatabaseText(spec.kind, text.Copy(from, close - from), state));
}

}  // namespace

void HandleControlToken(TokenText& text, int32_t kind, TextCompileState& state) {
  if (kind == TOKEN_BACKSLASH_PAIR || kind == TOKEN_LONE_BACKSLASH) {
    // Both forms become a sequence, so that a second pass does not take the backslash for the
    // start of a code.
    text.Replace(kind == TOKEN_BACKSLASH_PAIR ? 2 : 1, Sequence(CODE_BACKSLASH));
    return;
  }
  if (kind == TOKEN_CARRIAGE_RETURN) {
    text.Replace(1, {});
    return;
  }
  const ControlCodeSpec* spec = FindControlCodeSpec(kind);
  if (!spec) return;
  switch (spec->form) {
    case CodeForm::kArgumentFree:
    case CodeForm::kOpening:
      // Only the name is replaced. The argument of an opening code and its "]" stay in the text
      // for later readers.
      text.Replace(spec->nameLength, Sequence(spec->code));
      return;
    case CodeForm::kDatabase:
      HandleDatabaseCode(text, *spec, state);
      return;
    case CodeForm::kNumber: {
      const BracketArgument argument = ReadBracketArgument(text, *spec);
      text.Replace(argument.covered, NumberSequence(*spec, argument.number));
      return;
    }
    case CodeForm::kSubstitution: {
      const BracketArgument argument = ReadBracketArgument(text, *spec);
      text.Replace(argument.covered, SubstitutionText(kind, argument.number, state));
      return;
    }
  }
}

std::string RunCompilePass(std::string text, TextCompileState& state) {
  std::vector<ControlToken> tokens;
  LexControlCodes(text, tokens, state.substitutionsOnly);
  if (tokens.empty()) return text;
  SegmentedTokenText out(text, tokens.size());
  size_t end = text.size();
  platform::QuitPoll quit;
  for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
    if (quit.Stopped(text.size() - token->position)) break;  // the run ends: the rest stays as it is
    // In "ab\c[1]d" the token is at 2, so bytes 2 to 7 go in front first, the code's five bytes
    // are replaced, and "ab" follows after the loop.
    out.PrependSource(token->position, end - token->position);
    HandleControlToken(out, token->kind, state);
    end = token->position;
  }
  // After an early stop, end is still the position of the last handled token, so all source before
  // it is kept uncompiled.
  out.PrependSource(0, end);
  return std::move(out).Join();
}
