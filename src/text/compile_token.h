#pragma once
// The handling of one control token by the message text compiler, and the pass that handles a text's tokens
// from the last to the first.

#include <cstdint>
#include <string>

#include "text/token_text.h"

// What one compile knows while it runs; nothing of it outlives the compile.
struct TextCompileState {
  int32_t mapId = 0;
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  bool substitutionsOnly = false;
  int32_t passLimit = 1;  // a database name or string raises it to 2
};

// Replaces the token of `kind` at the front of `text` by its compiled form (or leaves it, for a database code
// without "]"), reading variables and databases and making the reports the token calls for.
void HandleControlToken(TokenText& text, int32_t kind, TextCompileState& state);

// One pass: lexes `text` and handles its tokens from the last to the first. A text without tokens comes
// back as it went in, its buffer too.
std::string RunCompilePass(std::string text, TextCompileState& state);
