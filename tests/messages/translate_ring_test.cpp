#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "language_guard.h"
#include "messages/message_table.h"
#include "messages/translate.h"
#include "messages/utf16_to_utf8.h"

namespace {

constexpr int RING = 30;

// Returns 30 distinct keys of the table, from row `first` on.
std::vector<std::u16string_view> Keys(std::size_t first) {
  std::vector<std::u16string_view> keys;
  for (std::size_t i = first; keys.size() < RING; ++i) keys.push_back(MessageTable()[i].key);
  return keys;
}

TEST(TranslateRingTest, ThirtyResultsStayThenTheThirtyFirstReusesTheFirstBuffer) {
  test::LanguageGuard guard(0);
  const std::vector<std::u16string_view> keys = Keys(100);
  std::vector<const char*> results;
  for (std::u16string_view key : keys) {
    results.push_back(TranslateText(key));
    // Misses between the lookups neither advance the ring nor overwrite a result.
    EXPECT_EQ(TranslateText(u"not a key"), TRANSLATE_MISS_TEXT);
  }
  for (int i = 0; i < RING; ++i) {
    EXPECT_EQ(results[i], Utf16ToUtf8(keys[i])) << "result " << i << " was overwritten";
    for (int j = 0; j < i; ++j) EXPECT_NE(results[i], results[j]) << "results " << j << " and " << i;
  }
  const char* thirtyFirst = TranslateText(u"エラー");
  EXPECT_EQ(thirtyFirst, results[0]) << "the 31st result should reuse the first result's buffer";
  EXPECT_STREQ(results[0], "エラー");
  EXPECT_EQ(results[1], Utf16ToUtf8(keys[1])) << "the 31st result overwrote the second";
}

// Looks up the 30 rows from `first` on in turn, `rounds` times: each result must read as its row in language
// 0 or 1, and the last 30 results of this thread must stay as they were returned.
void LookUpAndCheck(std::size_t first, int rounds, std::atomic<int>& faults) {
  std::array<std::pair<const char*, std::string>, RING> recent{};
  int next = 0;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t row = first; row < first + RING; ++row) {
      const MessageRow& expected = MessageTable()[row];
      const char* result = TranslateText(expected.key);
      if (result != Utf16ToUtf8(expected.key) && result != Utf16ToUtf8(expected.english)) ++faults;
      recent[next] = {result, result};
      next = (next + 1) % RING;
      for (const auto& [pointer, copy] : recent) {
        if (pointer != nullptr && copy != pointer) ++faults;
      }
    }
  }
}

TEST(TranslateRingTest, EachThreadKeepsItsOwnResults) {
  test::LanguageGuard guard(1);
  std::atomic<int> workerFaults = 0;
  std::atomic<bool> workerDone = false, started = false;
  std::thread worker([&] {
    while (!started) std::this_thread::yield();
    LookUpAndCheck(300, 200, workerFaults);
    workerDone = true;
  });
  // Meanwhile this thread looks up other texts and switches the language, so that the tables rebuild while
  // the worker reads them.
  std::atomic<int> mainFaults = 0;
  int32_t language = 1;
  started = true;
  do {
    LookUpAndCheck(0, 2, mainFaults);
    language = 1 - language;
    gLanguage = language;
  } while (!workerDone);
  worker.join();
  EXPECT_EQ(workerFaults, 0) << "the worker's results were wrong or changed under it";
  EXPECT_EQ(mainFaults, 0) << "the main thread's results were wrong or changed under it";
}

}  // namespace
