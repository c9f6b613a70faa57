// Removing and replacing every occurrence in compiled text: the one-pass walks give what the literal loops
// give (remove the first occurrence and search again from the start; replace and search on after the
// replacement), checked on many small texts made of letters and control-sequence bytes.

#include "text/edit_compiled_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "text/compiled_sequence.h"
#include "text/find_in_compiled_text.h"

namespace {

std::string RemoveByRestarting(std::string text, const std::string& pattern) {
  for (int32_t at = FindInCompiledText(text, pattern, 0); at >= 0;
       at = FindInCompiledText(text, pattern, 0)) {
    text.erase(size_t(at), pattern.size());
  }
  return text;
}

std::string ReplaceInPlace(std::string text, const std::string& pattern, const std::string& replacement) {
  for (int32_t at = FindInCompiledText(text, pattern, 0); at >= 0;
       at = FindInCompiledText(text, pattern, at + int32_t(replacement.size()))) {
    text.replace(size_t(at), pattern.size(), replacement);
  }
  return text;
}

// Bytes that make sequences of 3 to 6 bytes (0x01, then a length byte 2..5) and the letters a and b; only
// the letters when `lettersOnly`.
std::string RandomText(std::mt19937& random, size_t maxLength, bool lettersOnly = false) {
  static const char kBytes[] = {'a', 'b', 'a', 'b', '\x01', '\x02', '\x03', '\x05'};
  std::string text(std::uniform_int_distribution<size_t>(0, maxLength)(random), 'a');
  for (char& c : text) c = kBytes[std::uniform_int_distribution<int>(0, lettersOnly ? 3 : 7)(random)];
  return text;
}

// The search as its rule reads, one place at a time: a short pattern (1-3 bytes, not starting with 0x01)
// steps over whole sequences; any other is matched as plain bytes everywhere.
int32_t FindByStepping(const std::string& text, const std::string& pattern, size_t from) {
  if (pattern.empty()) return -1;
  if (pattern.size() > 3 || pattern[0] == '\x01') {
    const size_t at = text.find(pattern, from);
    return at == std::string::npos ? -1 : int32_t(at);
  }
  for (size_t p = from; p + pattern.size() <= text.size();) {
    if (const size_t sequence = SequenceLengthAt(text, p)) {
      p += sequence;
    } else if (text.compare(p, pattern.size(), pattern) == 0) {
      return int32_t(p);
    } else {
      ++p;
    }
  }
  return -1;
}

// Texts of up to a few hundred bytes of two letters and sequence bytes: dense and overlapping candidates
// ("aab" in "aaab", "abab" in "ababab"), matches and sequences across the 64-byte blocks of the walk.
TEST(EditCompiledTextTest, FindGivesWhatSteppingPlaceByPlaceGives) {
  std::mt19937 random(19);
  for (int round = 0; round < 50000; ++round) {
    const std::string pattern = RandomText(random, 6);
    const std::string text = RandomText(random, 300);
    const size_t from = std::uniform_int_distribution<size_t>(0, text.size())(random);
    ASSERT_EQ(FindInCompiledText(text, pattern, int32_t(from)), FindByStepping(text, pattern, from))
        << testing::PrintToString(text) << " from " << from << ": " << testing::PrintToString(pattern);
  }
  const std::string many = std::string(62, 'b') + "aaab" + std::string(60, 'b') + "aaaab";
  const struct {
    std::string pattern;
    size_t from;
    int32_t found;
  } cases[] = {{"aab", 0, 63}, {"aaab", 0, 62}, {"aaab", 63, 127}, {"aaaab", 0, 126}, {"aaaab", 127, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(FindInCompiledText(many, c.pattern, int32_t(c.from)), c.found) << c.pattern;
  // The pattern's first byte everywhere: the walk goes on by its first and last bytes together, and still
  // steps over a sequence that holds the pattern.
  const std::string head = std::string(500, 'a') + "\x01\x03" + "ab" + "z", tail(200, 'c');
  EXPECT_EQ(FindInCompiledText(head + "ab" + tail, "ab", 0), 505);
  EXPECT_EQ(FindInCompiledText(head + "ab" + tail, "aab", 0), -1);
  EXPECT_EQ(RemoveFromCompiledText(head + "ab" + tail, "ab"), head + tail);
  EXPECT_EQ(ReplaceInCompiledText(head + "ab" + tail, "ab", "-"), head + "-" + tail);
}

// Rounds of random patterns and texts from one seed.
struct RandomRun {
  uint32_t seed;
  int rounds;
  size_t longestPattern, longestText;
  bool lettersOnly;  // texts of letters alone
};

// Short and longer texts with sequences (whose walk tests 64 bytes at a time); longer texts of letters alone,
// where every pattern is matched as plain bytes and removals keep forming new matches (patterns up to 18
// bytes, texts that hold them nested).
TEST(EditCompiledTextTest, RemoveGivesWhatRestartingFromTheStartGives) {
  const RandomRun runs[] = {{7, 200000, 5, 24, false},
                            {41, 20000, 3, 300, false},
                            {31, 20000, 4, 300, true},
                            {37, 5000, 18, 300, true}};
  for (const auto& run : runs) {
    std::mt19937 random(run.seed);
    for (int round = 0; round < run.rounds; ++round) {
      const std::string pattern = RandomText(random, run.longestPattern, run.lettersOnly);
      std::string text = RandomText(random, run.longestText, run.lettersOnly);
      if (run.longestPattern > 5 && !pattern.empty()) {  // the pattern nested in itself, among letters
        const size_t at = std::uniform_int_distribution<size_t>(0, pattern.size())(random);
        text += pattern.substr(0, at) + pattern + pattern.substr(at) + text;
      }
      ASSERT_EQ(RemoveFromCompiledText(text, pattern), RemoveByRestarting(text, pattern))
          << testing::PrintToString(text) << " without " << testing::PrintToString(pattern);
    }
  }
}

// Short texts, and texts of a few hundred bytes, whose walk finds its places 64 bytes at a time across
// blocks and sequences; texts without sequences, where short patterns are matched as plain bytes.
TEST(EditCompiledTextTest, ReplaceGivesWhatReplacingInPlaceGives) {
  const RandomRun runs[] = {{11, 100000, 5, 24, false},
                            {13, 20000, 3, 400, false},
                            {17, 20000, 5, 400, false},
                            {29, 20000, 3, 400, true}};
  for (const auto& run : runs) {
    std::mt19937 random(run.seed);
    for (int round = 0; round < run.rounds; ++round) {
      const std::string pattern = RandomText(random, run.longestPattern);
      const std::string replacement = RandomText(random, 4);
      const std::string text = RandomText(random, run.longestText, run.lettersOnly);
      ASSERT_EQ(ReplaceInCompiledText(text, pattern, replacement), ReplaceInPlace(text, pattern, replacement))
          << testing::PrintToString(text) << ": " << testing::PrintToString(pattern) << " -> "
          << testing::PrintToString(replacement);
    }
  }
}

// A text of pieces that are the pattern, the pattern with one inner byte changed (its first and last
// bytes still stand) or random bytes: patterns of 4 to 17 bytes matched close together, across 64-byte
// blocks, beside near misses, with replacements shorter and longer than the pattern.
std::string NearPatternText(std::mt19937& random, const std::string& pattern, size_t pieces) {
  std::string text;
  for (size_t k = 0; k < pieces; ++k) {
    std::string piece = pattern;
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
      case 0:
        break;
      case 1:
        piece[std::uniform_int_distribution<size_t>(1, piece.size() - 2)(random)] ^= 0x40;
        break;
      default:
        piece = RandomText(random, 6);
    }
    text += piece;
  }
  return text;
}

TEST(EditCompiledTextTest, ReplaceOfLongerPatternsGivesWhatReplacingInPlaceGives) {
  std::mt19937 random(23);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern = RandomText(random, 17);
    if (pattern.size() < 4)
      pattern +=
          "ab\x01"
          "b";
    const std::string replacement = RandomText(random, 20);
    const std::string text =
        NearPatternText(random, pattern, std::uniform_int_distribution<size_t>(0, 40)(random));
    ASSERT_EQ(ReplaceInCompiledText(text, pattern, replacement), ReplaceInPlace(text, pattern, replacement))
        << testing::PrintToString(text) << ": " << testing::PrintToString(pattern) << " -> "
        << testing::PrintToString(replacement);
  }
  const std::string as(200, 'a');
  const struct {
    std::string text, pattern, replacement, replaced;
  } cases[] = {
      // over the edge of the first 64 bytes, and a near miss in the next block
      {std::string(62, 'b') + "xyzw" + std::string(60, 'b') + "xyyw", "xyzw", "Q",
       std::string(62, 'b') + "Q" + std::string(60, 'b') + "xyyw"},
      // first and last bytes stand everywhere: the misses lead to a search of the bytes
      {as.substr(0, 150) + "aaba" + as.substr(0, 46) + "aaba", "aaba", "0123456789abcdefghij",
       as.substr(0, 150) + "0123456789abcdefghij" + as.substr(0, 46) + "0123456789abcdefghij"},
      // a sequence in the text is matched as plain bytes by a long pattern
      {"ab\x01\x03xy" + as.substr(0, 70) + "\x01\x03xy", "\x01\x03xy", "-", "ab-" + as.substr(0, 70) + "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceInCompiledText(c.text, c.pattern, c.replacement), c.replaced);
}

TEST(EditCompiledTextTest, LongTextsInOnePass) {
  const std::string nested = std::string(100000, 'a') + std::string(100000, 'b');
  EXPECT_EQ(RemoveFromCompiledText(nested + "!", "ab"), "!");
  EXPECT_EQ(ReplaceInCompiledText(std::string(100000, '-'), "-", "+="), [] {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "+=";
    return s;
  }());
}

}  // namespace
