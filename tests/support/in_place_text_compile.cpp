/*
 * Runs the token handling over one string up to the pass limit: each pass lexes the whole text
 * afresh, then handles its tokens through a view that begins at the token. One state serves all
 * passes, so what a handler changes in it carries over, and the limit is read again before each
 * pass.
 */
#include "support/in_place_text_compile.h"

#include <algorithm>
#include <vector>

#include "text/compile_token.h"
#include "text/lex_control_codes.h"

namespace {

// The token's view on the whole text, replaced in place.
class InPlaceText final : public TokenText {
 public:
  InPlaceText(std::string& text, size_t position) : text_(text), position_(position) {}
  size_t Size() const override { return text_.size() - position_; }
  char At(size_t offset) const override { return text_[position_ + offset]; }
  size_t FindClose() override {
    const size_t found = text_.find(']', position_);
    // Relative to the token, like the view's other offsets: a "]" at 9 for a token at 4 gives 5.
    return found == std::string::npos ? npos : found - position_;
  }
  void Replace(size_t count, std::string replacement) override {
    text_.replace(position_, std::min(count, Size()), replacement);
  }

 private:
  std::string& text_;
  size_t position_;
};

}  // namespace

std::string CompileInPlace(std::string text, int32_t mapId, int32_t mapEventId, int32_t commonEventId,
                           bool substitutionsOnly) {
  TextCompileState state{mapId, mapEventId, commonEventId, substitutionsOnly};
  for (int32_t pass = 0; pass < state.passLimit; ++pass) {
    std::vector<ControlToken> tokens;
    LexControlCodes(text, tokens, substitutionsOnly);
    // Last to first, because a replacement moves only the text behind it: with tokens at 2 and 8,
    // changing the one at 8 leaves position 2 valid.
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
      InPlaceText view(text, token->position);
      HandleControlToken(view, token->kind, state);
    }
  }
  return text;
}
