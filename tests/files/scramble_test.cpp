/*
 * Checks the seeded XOR scrambling of byte buffers, the byte checksum that goes with it, and what
 * happens to a file whose checksum is wrong. The tests hand ScrambleData a buffer, the range from
 * start to end that forms the body, a number of seeds and a mode. In write mode the checksum is
 * taken from the plain body, and verify mode runs the same passes again to get that body back
 * before comparing. Expected bytes come from fixed golden values or from a plain
 * one-byte-at-a-time reference. A failed verify ends the process, so tests that could reach that
 * end hold an ExitTrap.
 */
#include "files/scramble.h"

#include <gtest/gtest.h>

#include <vector>

#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/damaged_file.h"
#include "files/worker_threads.h"
#include "messages/translate.h"
#include "support/fake_hooks.h"
#include "support/thread_refusal.h"

namespace {

// The cast wraps at 256, so long buffers repeat: Counting(300, 7) reaches 255 at index 248 and
// goes on with 0 at index 249.
std::vector<uint8_t> Counting(int count, uint8_t first) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(uint8_t(first + i));
  return bytes;
}

TEST(ScrambleTest, GeneratorFollowsTheLinearCongruentialRule) {
  // state = state * 214013 + 2531011; output (state >> 16) & 0x7FFF.
  ScrambleRandom random(1);
  // First step by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41. The later values
  // also show that the whole state is carried on, not just the 15 bits given out.
  EXPECT_EQ(random.Next(), 41);
  EXPECT_EQ(random.Next(), 18467);
  EXPECT_EQ(random.Next(), 6334);
}

TEST(ScrambleTest, ThreePassesGiveTheGoldenBytesAndUndoThemselves) {
  // Golden bytes worked out by hand from the pass rules: pass 1 every byte, pass 2 every second, pass 3 every
  // fifth, each pass restarting from its seed and drawing only for the bytes it changes.
  std::vector<uint8_t> header = {0xAA, 0xBB};
  std::vector<uint8_t> buffer = header;
  std::vector<uint8_t> body = Counting(12, 0x10);
  buffer.insert(buffer.end(), body.begin(), body.end());
  const uint8_t seeds[3] = {1, 2, 3};
  uint8_t checksum = 0xFF;
  // The checksum starts as 0xFF so that a call that stores nothing is noticed. The body 0x10 to
  // 0x1B sums to 258, which is 0x02 modulo 256.
  ScrambleData(buffer.data(), 2, int(buffer.size()), 3, seeds, SCRAMBLE_WRITE, &checksum, "");
  EXPECT_EQ(checksum, 0x02) << "checksum of the plain body";
  // The body's third byte as an example: 0x12 takes pass 1's third draw, 6334 >> 12 = 1, and
  // becomes 0x13; pass 2's second draw gives 7, and 0x13 ^ 7 = 0x14. Pass 3 skips it, as it
  // changes only body bytes 0, 5 and 10. The two header bytes stay as they were.
  const std::vector<uint8_t> golden = {0xAA, 0xBB, 0x10, 0x15, 0x14, 0x15, 0x15,
                                       0x17, 0x10, 0x10, 0x19, 0x1C, 0x1D, 0x1D};
  EXPECT_EQ(buffer, golden);
  // XOR with the same draws is its own inverse, so the same seeds in the same count bring the
  // plain body back.
  ScrambleData(buffer.data(), 2, int(buffer.size()), 3, seeds, SCRAMBLE_VERIFY, &checksum, "");
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 2, buffer.end()), body);
}

TEST(ScrambleTest, SeedZeroPassStillRunsWhenAnotherSeedIsNot) {
  std::vector<uint8_t> buffer(7, 0x41);
  const uint8_t seeds[1] = {0};
  ScrambleData(buffer.data(), 0, 7, 1, seeds, SCRAMBLE_ONLY, nullptr, "");
  EXPECT_EQ(buffer, std::vector<uint8_t>(7, 0x41)) << "one seed of 0 alone: no pass";
  // One seed other than 0 turns on the whole set, so the passes seeded with 0 draw and change
  // bytes too.
  const uint8_t mixed[3] = {0, 1, 0};
  std::vector<uint8_t> a(7, 0x41);
  ScrambleData(a.data(), 0, 7, 3, mixed, SCRAMBLE_ONLY, nullptr, "");
  // Pass 1 with seed 0 over every byte (golden), then pass 2 with seed 1 over bytes 0, 2, 4, 6, then pass 3
  // with seed 0 over bytes 0, 5.
  std::vector<uint8_t> expected = {0x41, 0x40, 0x44, 0x41, 0x43, 0x43, 0x43};
  // Each pass has a generator of its own and draws once per byte it changes: four draws here for
  // bytes 0, 2, 4 and 6, then two from r0 for bytes 0 and 5.
  ScrambleRandom r1(1);
  for (int i = 0; i < 7; i += 2) expected[size_t(i)] ^= uint8_t(r1.Next() >> 12);
  ScrambleRandom r0(0);
  for (int i = 0; i < 7; i += 5) expected[size_t(i)] ^= uint8_t(r0.Next() >> 12);
  EXPECT_EQ(a, expected);
}

// The passes as the rule gives them: each draws from its seed for every byte of its stride from `start` on.
std::vector<uint8_t> ScrambledByHand(std::vector<uint8_t> bytes, int start, const uint8_t (&seeds)[3]) {
  const int steps[3] = {1, 2, 5};
  for (int pass = 0; pass < 3; ++pass) {
    ScrambleRandom random(seeds[pass]);
    // Strides count from `start`, not from the buffer's beginning: with start 3, pass 2 changes
    // bytes 3, 5, 7 and pass 3 changes 3, 8, 13.
    for (size_t i = size_t(start); i < bytes.size(); i += size_t(steps[pass])) {
      // A draw has 15 bits, so the shift leaves 0 to 7 and only the low three bits of a byte can
      // change.
      bytes[i] ^= uint8_t(random.Next() >> 12);
    }
  }
  return bytes;
}

TEST(ScrambleTest, LongBodiesMatchTheGeneratorDrawnOneByteAtATime) {
  // Bodies long enough for many rounds of every stride, each length leaving a different remainder.
  const uint8_t seeds[3] = {0x5A, 0x13, 0xC7};
  for (int start : {0, 3}) {
    // The last lengths cross the blocks in which the passes take turns; the longest is scrambled in parts
    // on several threads.
    for (int end : {start, start + 1, start + 17, start + 80, start + 81, start + 399, start + 1003,
                    start + 40960, start + 100003, start + (3 << 20) + 12345}) {
      // The buffer also holds the bytes before `start`, so comparing it whole shows that they are
      // left alone.
      std::vector<uint8_t> actual = Counting(end, 7);
      const std::vector<uint8_t> expected = ScrambledByHand(actual, start, seeds);
      ScrambleData(actual.data(), start, end, 3, seeds, SCRAMBLE_ONLY, nullptr, "");
      EXPECT_EQ(actual, expected) << "body [" << start << ", " << end << ")";
    }
  }
}

// A long body's parts whose threads the system refuses are scrambled on the calling thread, to the same
// bytes.
TEST(ScrambleTest, PartsWhoseThreadsAreRefusedGiveTheSameBytes) {
  const uint8_t seeds[3] = {0x5A, 0x13, 0xC7};
  const int start = 3, end = start + (3 << 20) + 12345;
  const std::vector<uint8_t> plain = Counting(end, 7);
  const std::vector<uint8_t> expected = ScrambledByHand(plain, start, seeds);
  for (const test::RefusalRow& row : test::kRefusalRows) {
    // With fewer cores than that, the body is not split into that many parts.
    if (WorkerThreads() <= unsigned(row.allowed) + 1) continue;
    std::vector<uint8_t> actual = plain;
    test::ThreadStartRefusal refusal(row.allowed);
    ScrambleData(actual.data(), start, end, 3, seeds, SCRAMBLE_ONLY, nullptr, "");
    EXPECT_GE(refusal.Refused(), 1) << row.what << ": no start was refused";
    EXPECT_TRUE(actual == expected) << row.what << ": the bytes differ";
  }
}

TEST(ScrambleTest, ChecksumIsTheByteSumModulo256AtEveryLengthAndStart) {
  std::vector<uint8_t> bytes(1000);
  // 37 is odd, so any 256 neighbouring bytes hold every value once, and a byte skipped or counted
  // twice shows in the sum unless it is 0.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 37 + 201);
  for (int start : {0, 1, 63, 64, 65}) {
    for (int end : {start, start + 1, start + 63, start + 64, start + 65, start + 129, 1000}) {
      uint32_t sum = 0;
      for (int i = start; i < end; ++i) sum += bytes[size_t(i)];
      // An empty range must give 0. The 32-bit sum cannot overflow, as 1000 bytes add up to at
      // most 255000.
      EXPECT_EQ(ByteChecksum(bytes.data(), start, end), uint8_t(sum)) << "[" << start << ", " << end << ")";
    }
  }
}

TEST(ScrambleTest, LaterPassesTouchOnlyTheirStride) {
  const uint8_t seeds[3] = {11, 22, 33};
  std::vector<std::vector<uint8_t>> after(4, std::vector<uint8_t>(40, 0x5C));
  for (int count = 1; count <= 3; ++count) {
    // after[n] holds the same start bytes after n passes, so two neighbouring entries differ only
    // by what the later pass did.
    ScrambleData(after[size_t(count)].data(), 0, 40, count, seeds, SCRAMBLE_ONLY, nullptr, "");
  }
  for (int i = 0; i < 40; ++i) {
    if (i % 2 != 0) {
      EXPECT_EQ(after[2][size_t(i)], after[1][size_t(i)]) << "pass 2 touched byte " << i;
    }
    if (i % 5 != 0) {
      EXPECT_EQ(after[3][size_t(i)], after[2][size_t(i)]) << "pass 3 touched byte " << i;
    }
  }
  // Without these two checks, a pass that changed nothing would satisfy the loop above.
  EXPECT_NE(after[2], after[1]);
  EXPECT_NE(after[3], after[2]);
}

TEST(ScrambleTest, AllZeroSeedsSkipPassesAndChecksum) {
  test::ExitTrap trap;
  std::vector<uint8_t> buffer = Counting(10, 1);
  const uint8_t seeds[3] = {0, 0, 0};
  uint8_t wrong = 0x77;
  // The plain bytes 1 to 10 sum to 55 (0x37), not 0x77, so a verify that did compare would end in
  // the trap.
  ScrambleData(buffer.data(), 0, 10, 3, seeds, SCRAMBLE_VERIFY, &wrong, "nowhere");
  EXPECT_EQ(buffer, Counting(10, 1));
  uint8_t stored = 0x55;
  ScrambleData(buffer.data(), 0, 10, 3, seeds, SCRAMBLE_WRITE, &stored, "");
  EXPECT_EQ(stored, 0x55) << "no checksum is stored when every seed is 0";
}

TEST(ScrambleTest, EmptyBodyStoresZeroAndVerifies) {
  test::ExitTrap trap;
  uint8_t header[4] = {1, 2, 3, 4};
  const uint8_t seeds[3] = {9, 8, 7};
  uint8_t checksum = 0xEE;
  // Start equals end, which is also the array's size, so no byte may be read. The stored 0 then
  // serves as the right checksum for both verifies below.
  ScrambleData(header, 4, 4, 3, seeds, SCRAMBLE_WRITE, &checksum, "");
  EXPECT_EQ(checksum, 0);
  ScrambleData(header, 4, 4, 3, seeds, SCRAMBLE_VERIFY, &checksum, "x");
  // With a count of 0 the seeds may be null.
  ScrambleData(header, 4, 4, 0, nullptr, SCRAMBLE_VERIFY, &checksum, "x");
}

TEST(ScrambleTest, BadRangesAreLeftAlone) {
  std::vector<uint8_t> buffer = Counting(8, 1);
  const uint8_t seeds[3] = {1, 2, 3};
  // First an end before its start, then a negative start, which would reach in front of the
  // buffer.
  ScrambleData(buffer.data(), 5, 2, 3, seeds, SCRAMBLE_ONLY, nullptr, "");
  ScrambleData(buffer.data(), -1, 8, 3, seeds, SCRAMBLE_ONLY, nullptr, "");
  EXPECT_EQ(buffer, Counting(8, 1));
}

TEST(ScrambleTest, FailedChecksumRenamesReportsAndExitsWithOne) {
  test::TempGameFolder folder;
  test::DatabaseFolderScope gameFolder(folder);
  std::string path = folder.WriteFile("Data/BasicData/CommonEvent.dat", "abc");
  folder.WriteFile("Data/BasicData/CommonEvent.dat.broken", "older");
  test::MessageBoxRecorder boxes;
  test::ExitTrap trap;
  const int32_t language = gLanguage.exchange(0);
  std::vector<uint8_t> buffer = Counting(6, 3);
  uint8_t checksum = 0;
  try {
    // No seeds at all still means a checked body, unlike seeds that are all 0: the bytes 3 to 8
    // sum to 33, not 0. The buffer has nothing to do with the file's "abc"; the path only says
    // which file to rename and report.
    ScrambleData(buffer.data(), 0, 6, 0, nullptr, SCRAMBLE_VERIFY, &checksum, path);
    FAIL() << "a failed checksum must end the program";
  } catch (const test::ProcessExit& exit) {
    // The trap turns the exit into an exception, which lets the test go on to look at the files
    // and the message box.
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_FALSE(folder.Exists("Data/BasicData/CommonEvent.dat"));
  EXPECT_EQ(folder.ReadFile("Data/BasicData/CommonEvent.dat.broken"), "older") << "never overwritten";
  EXPECT_EQ(folder.ReadFile("Data/BasicData/CommonEvent.dat.brokenx"), "abc");
  ASSERT_EQ(boxes.Boxes().size(), 1u) << "without a runtime report, a message box tells the player";
  EXPECT_NE(boxes.Boxes()[0].text.find(path), std::string::npos);
  EXPECT_NE(boxes.Boxes()[0].text.find("破損"), std::string::npos);
  gLanguage = language;
}

TEST(ScrambleTest, RenameLoopAddsOneXPerTakenName) {
  test::TempGameFolder folder;
  test::DatabaseFolderScope gameFolder(folder);
  std::string path = folder.WriteFile("a.dat", "new");
  // Each taken file holds its own name, so one that was overwritten would show it.
  for (const char* taken : {"a.dat.broken", "a.dat.brokenx", "a.dat.brokenxx"})
    folder.WriteFile(taken, taken);
  EXPECT_EQ(RenameDamagedFile(path), path + ".brokenxxx");
  EXPECT_EQ(folder.ReadFile("a.dat.brokenxx"), "a.dat.brokenxx");
  EXPECT_EQ(folder.ReadFile("a.dat.brokenxxx"), "new");
  EXPECT_EQ(RenameDamagedFile(folder.PathOf("missing.dat")), "")
      << "a file that cannot be moved ends the loop";
  folder.WriteFile("Map/Field.mps", "m");
  // Backslashes and other letter case still find the file, and the returned path has the letters
  // used on disk.
  EXPECT_EQ(RenameDamagedFile(folder.Path() + "map\\FIELD.mps"), folder.PathOf("Map/Field.mps.broken"));
}

}  // namespace
