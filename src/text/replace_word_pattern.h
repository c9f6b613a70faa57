#pragma once
// Replacing a pattern of 1 to 16 bytes matched as plain bytes, at a few instructions a match where matches
// stand close together: each place where the pattern's first and last bytes stand is tested with two word
// compares, and the text between matches and the replacement are written with fixed-size stores when short.

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t kLongestWordPattern = 16;

// `text` with each match of `pattern` (1 to kLongestWordPattern bytes) replaced from the start on, into
// `out` (its buffer reused). A quit signal keeps the rest as it is.
void ReplaceWordPattern(std::string_view text, std::string_view pattern, std::string_view replacement,
                        std::string& out);
