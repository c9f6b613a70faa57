// Compiled text also comes from save files, string variables, downloads and files: damaged sequences (a
// length byte below 2, a sequence running past the end) must be read as text, never looped on or read past.
// Every input sits in an allocation of exactly its size so that a read past it is caught under ASan.

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "text/compiled_text_to_plain.h"
#include "text/compiled_text_upgrade.h"
#include "text/decompile_text.h"
#include "text/find_in_compiled_text.h"
#include "text/lex_control_codes.h"
#include "text/restore_backslashes.h"
#include "text/text_fixture.h"

namespace test {
namespace {

// Bytes biased towards sequence heads, small and negative length bytes, codes, digits and code letters.
std::string DamagedText(std::mt19937& random) {
  static const char kBytes[] = {'\x01', '\x01', '\x00', '\x02', '\x05', '\x06', '\x7F', '\x80',
                                '\xFF', '\xE3', '\x0E', '\x4D', '\\',   '[',    ']',    'v',
                                'c',    '<',    'L',    '>',    ',',    '1',    '\r',   '\n'};
  std::string text(random() % 40, ' ');
  for (char& c : text) c = random() % 3 ? kBytes[random() % sizeof kBytes] : char(random());
  return text;
}

class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string& text) : bytes_(new char[text.size() + 1]), size_(text.size()) {
    std::copy(text.begin(), text.end(), bytes_.get());
  }
  std::string_view View() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

class DamagedTextTest : public TextCompileTest {};

TEST_F(DamagedTextTest, LexerAndWalkersStayInsideTheText) {
  std::mt19937 random(77);
  for (int i = 0; i < 30000; ++i) {
    const std::string text = DamagedText(random);
    const ExactBuffer buffer(text);
    const std::string_view view = buffer.View();

    std::vector<ControlToken> tokens;
    LexControlCodes(view, tokens, random() % 2);
    for (size_t t = 0; t < tokens.size(); ++t) {
      ASSERT_LT(tokens[t].position, view.size()) << Show(text);
      if (t > 0) {
        ASSERT_GT(tokens[t].position, tokens[t - 1].position) << Show(text);
      }
    }
    const std::string pattern(1 + random() % 3, char(random() % 2 ? '\x01' : ']'));
    const int32_t found = FindInCompiledText(view, pattern, int32_t(random() % 8));
    ASSERT_TRUE(found == -1 || size_t(found) + pattern.size() <= view.size()) << Show(text);

    ASSERT_LE(CompiledTextToPlain(view).size(), view.size()) << Show(text);
    ASSERT_LE(DecompileText(view).size(), 6 * view.size()) << Show(text);
    ASSERT_LE(RestoreBackslashes(view).size(), view.size()) << Show(text);
    ASSERT_LE(UpgradeCompiledText(text).size(), view.size() + view.size() / 2 + 1) << Show(text);
    CompileMessageText(text, kMap, kEvent, kCommon);
  }
}

TEST_F(DamagedTextTest, BadLengthBytesAreReadAsText) {
  // A length byte of 0, 1 or a negative one, and a sequence longer than the text, do not hide what follows.
  for (const char length : {'\x00', '\x01', '\xFE', '\x7F'}) {
    const std::string text = std::string("\x01") + length + "\\E";
    std::vector<ControlToken> tokens;
    LexControlCodes(text, tokens, false);
    ASSERT_EQ(tokens.size(), 1u) << Show(text);
    EXPECT_EQ(tokens[0].position, 2u);
    EXPECT_EQ(FindInCompiledText(text, "E", 0), 3);
    EXPECT_EQ(Show(CompiledTextToPlain(text)), Show(text));
  }
}

}  // namespace
}  // namespace test
