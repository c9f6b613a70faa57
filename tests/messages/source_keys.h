#pragma once
// Finds the keys that source code passes to TranslateText and TranslateTextW as string literals.

#include <string>
#include <string_view>
#include <vector>

namespace test {

struct TranslateCall {
  int line = 0;     // 1-based line of the call
  std::string key;  // the literal's value, UTF-8
};

// Every call of TranslateText( or TranslateTextW( in `source` whose whole argument is a string literal (or
// adjacent literals), with escapes and raw strings decoded. Calls with any other argument are skipped.
std::vector<TranslateCall> FindTranslateCalls(std::string_view source);

}  // namespace test
