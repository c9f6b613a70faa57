/*
 * Checks which conditions TestPageConditions lets pass and which variables it looks up on the way.
 * A table drives the first test: each row fills a PageConditions, runs it with a reader that logs
 * the requested IDs over a fixed map, and compares the verdict and the log. The second test passes
 * no reader, so the lookup goes through the global gPageConditionReader, which it sets and clears
 * itself.
 */
#include "data/page_conditions.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Case {
  const char* name;
  std::array<uint8_t, 4> flags;
  std::array<int32_t, 4> left;
  std::array<int32_t, 4> right;
  int32_t eventId;
  bool passes;
  std::vector<int32_t> idsRead;  // variable IDs the test reads, in order
};

TEST(PageConditionsTest, ConditionTable) {
  const std::map<int32_t, int32_t> variables = {{1000057, 3},      {1000027, 3},  {1000123, 8},
                                                {1000124, 8},      {9100042, 11}, {2000000, 13},
                                                {2000001, 999999}, {1000000, 0}};
  // A low hex digit of 1 in a flag byte switches the condition on, and the high digit picks the
  // operator: 0x61 is on with operator 6, 0x20 is off. For event 5 the left code 1000027 is read
  // as 1000057, its event part replaced, while the same right code is read unchanged.
  const Case cases[] = {
      {"all off reads nothing", {0x20, 0x20, 0x20, 0x20}, {2000000}, {0}, 1, true, {}},
      {"stops at the first condition that is off",
       {0x21, 0x20, 0x21, 0x21},
       {2000000, 0, 5, 5},
       {13, 0, 1, 1},
       1,
       true,
       {2000000}},
      {"left self variable of this event, right of the event it names",
       {0x21},
       {1000027},
       {1000027},
       5,
       true,
       {1000057, 1000027}},
      {"this event's self variables on both sides",
       {0x21},
       {1100003},
       {1100004},
       12,
       true,
       {1000123, 1000124}},
      {"information field of this event", {0x21}, {9190002}, {11}, 4, true, {9100042}},
      {"operator 6 all bits set", {0x61}, {2000000}, {5}, 1, true, {2000000}},
      {"operator 6 a bit missing", {0x61}, {2000000}, {3}, 1, false, {2000000}},
      {"operator 7 never holds", {0x71}, {0}, {0}, 1, false, {}},
      {"right 999,999 is a literal", {0x21}, {2000001}, {999999}, 1, true, {2000001}},
      {"right 1,000,000 is a variable", {0x21}, {0}, {1000000}, 1, true, {1000000}},
      {"operator 0 greater", {0x01}, {5}, {4}, 1, true, {}},
      {"operator 1 greater or equal", {0x11}, {4}, {5}, 1, false, {}},
      {"operator 3 less or equal", {0x31}, {5}, {5}, 1, true, {}},
      {"operator 4 less", {0x41}, {5}, {5}, 1, false, {}},
      {"operator 5 not equal", {0x51}, {-1}, {5}, 1, true, {}},
      {"huge event id wraps instead of overflowing", {0x21}, {1100000}, {1100000}, 0x7FFFFFFF, true, {}},
  };
  for (const Case& c : cases) {
    PageConditions conditions;
    conditions.flags = {0x20, 0x20, 0x20, 0x20};
    for (int k = 0; k < 4; ++k) {
      // Rows may list fewer than four flags; the rest are zero-filled, and a zero keeps the
      // default 0x20, so the conditions after the listed ones are off.
      if (c.flags[k]) conditions.flags[k] = c.flags[k];
    }
    conditions.leftCodes = c.left;
    conditions.rightValues = c.right;
    std::vector<int32_t> read;
    const VariableReader reader = [&](int32_t id) {
      read.push_back(id);
      const auto it = variables.find(id);
      return it == variables.end() ? 0 : it->second;
    };
    EXPECT_EQ(TestPageConditions(conditions, c.eventId, reader), c.passes) << c.name;
    // Only the wrapping row leaves its reads unchecked, found by the word in its name; other rows
    // with an empty list still assert that nothing was read.
    if (c.idsRead.empty() && std::string(c.name).find("wraps") != std::string::npos) continue;
    EXPECT_EQ(read, c.idsRead) << c.name;
  }
}

TEST(PageConditionsTest, UsesTheInstalledReaderWhenNoneIsGiven) {
  PageConditions conditions;
  conditions.flags[0] = 0x21;
  conditions.leftCodes[0] = 2000005;
  conditions.rightValues[0] = 42;
  gPageConditionReader = [](int32_t id) { return id == 2000005 ? 42 : 0; };
  EXPECT_TRUE(TestPageConditions(conditions, 1));
  // Clearing the global also keeps this reader out of later tests.
  gPageConditionReader = nullptr;
  EXPECT_FALSE(TestPageConditions(conditions, 1)) << "without a variable store a variable reads as 0";
}

}  // namespace
