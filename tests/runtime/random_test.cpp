/*
 * Pins the arithmetic of NextRandom, which sets, steps or reads one shared seed according to its
 * mode argument. Each test sets the seed first, so none depends on the order in which the tests
 * run. The expected numbers are products by 16807 modulo 2147483647, and FakeClock fixes the tick
 * count that replaces a result of 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "state/random.h"

namespace {

int64_t gFakeNowUs = 0;
int64_t FakeNowUs() { return gFakeNowUs; }

// Replaces the platform clock with one standing at `ms` while it lives.
class FakeClock {
 public:
  explicit FakeClock(int64_t ms) {
    // The clock source counts in microseconds, hence the factor of 1000.
    gFakeNowUs = ms * 1000;
    platform::SetClockSource({FakeNowUs, nullptr});
  }
  ~FakeClock() { platform::SetClockSource({}); }
};

TEST(RandomTest, StepsFromSeedOneByTheMultiplier) {
  ASSERT_EQ(NextRandom(RANDOM_SET, 1), 1);
  const std::vector<int32_t> expected = {16807, 282475249, 1622650073, 984943658, 1144108930, 470211272};
  std::vector<int32_t> got;
  for (size_t i = 0; i < expected.size(); ++i) got.push_back(NextRandom(RANDOM_NEXT, 0));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(NextRandom(RANDOM_READ, 0), 470211272) << "reading leaves the seed alone";
  EXPECT_EQ(NextRandom(7, 99), 470211272) << "any other mode reads";
}

TEST(RandomTest, StepRepeatsUntilTheResultIsAtMostTwoBillion) {
  struct Case {
    int32_t seed, next;
    const char* why;
  } cases[] = {
      {118999, 1858112907, "first step gives 2000016193, over the limit"},
      {119000, 71599701, "first step gives 2000033000, over the limit"},
      {2000000000, 1585957156, "the largest seed mode 0 returns"},
      {2147483646, 1865008398, "the modulus less one"},
      {-1, 16807, "the seed is read as unsigned: 4294967295 is 1 modulo the prime"},
  };
  // For 118999 the first product is 118999 * 16807 = 2000016193, above RANDOM_MAX, so a second
  // step runs. The modulus less one first gives 2147466840 and is stepped again in the same way.
  for (const Case& c : cases) {
    NextRandom(RANDOM_SET, c.seed);
    const int32_t next = NextRandom(RANDOM_NEXT, 0);
    EXPECT_EQ(next, c.next) << c.why;
    EXPECT_GE(next, 1) << c.why;
    EXPECT_LE(next, RANDOM_MAX) << c.why;
  }
}

TEST(RandomTest, AZeroResultReseedsFromTheTickCount) {
  FakeClock clock(123456);
  EXPECT_EQ(NextRandom(RANDOM_SET, 0), 123456) << "setting 0 reseeds at once";
  EXPECT_EQ(NextRandom(RANDOM_READ, 0), 123456);

  EXPECT_EQ(NextRandom(RANDOM_SET, 2147483647), 2147483647) << "a multiple of the modulus is stored as given";
  gFakeNowUs = 777000;
  EXPECT_EQ(NextRandom(RANDOM_NEXT, 0), 777) << "its step is 0, so the tick count is taken";
  // The tick count 777 became the seed itself, so the next step multiplies it.
  EXPECT_EQ(NextRandom(RANDOM_NEXT, 0), 777 * 16807);
}

TEST(RandomTest, ATickCountThatWouldStickAtZeroSeedsOne) {
  FakeClock clock(0);
  EXPECT_EQ(NextRandom(RANDOM_SET, 0), 1) << "a seed of 0 would give 0 for ever";
  EXPECT_EQ(NextRandom(RANDOM_NEXT, 0), 16807);
}

}  // namespace
