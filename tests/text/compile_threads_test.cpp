// The compiler keeps nothing between calls: two threads compiling at once get exactly what one thread gets.

#include <gtest/gtest.h>

#include <thread>

#include "text/text_fixture.h"

namespace test {
namespace {

class CompileThreadsTest : public TextCompileTest {};

TEST_F(CompileThreadsTest, TwoThreadsCompileWithoutDisturbingEachOther) {
  // Codes whose lookups only read: string variables, database names and string cells, format codes.
  const std::vector<std::string> texts = {
      "\\c[\\s[9]]<C>\\udb[0]\\udb[0:0]\\f[20]\\\\\\E",
      "\\s[1]\\udb[0:0:1]\\mx[-5]\\sp[30]\xE3\x81\x82\\sdb[2:0]",
      "\\cdb[1:0:1]\\i[12]\\font[2]\\r[kan,ka]\\cS[-1]",
  };
  gVariables.SetString(3000009, "12");
  std::vector<std::string> expected;
  for (const std::string& text : texts) expected.push_back(Compile(text));
  ASSERT_TRUE(TakeReports().empty());

  auto work = [&](size_t first, int& mismatches) {
    for (int round = 0; round < 3000; ++round) {
      const size_t i = (first + size_t(round)) % texts.size();
      if (CompileMessageText(texts[i], kMap, kEvent, kCommon) != expected[i]) ++mismatches;
    }
  };
  int mismatchesA = 0, mismatchesB = 0;
  std::thread a(work, 0, std::ref(mismatchesA));
  std::thread b(work, 1, std::ref(mismatchesB));
  a.join();
  b.join();
  EXPECT_EQ(mismatchesA, 0);
  EXPECT_EQ(mismatchesB, 0);
}

}  // namespace
}  // namespace test
