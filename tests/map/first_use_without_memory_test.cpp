// The program's per-thread scratch objects, first used on a thread whose memory is refused: the refusal is
// a std::bad_alloc that the run's out-of-memory ending handles, never an abort.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <thread>

#include "files/text_conversion.h"
#include "map/zere_player.h"
#include "messages/translate.h"
#include "small_map.h"
#include "support/allocation_limit.h"

namespace {

class FirstUseWithoutMemoryTest : public test::MapTest {};

TEST_F(FirstUseWithoutMemoryTest, AThreadsScratchFirstUsedWithNoMemoryThrowsBadAlloc) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    void (*use)();
  } cases[] = {
      {"a step's event check", [] { (void)gPlayer.CanPass(4, 4, 6); }},
      {"a translated text", [] { (void)TranslateText(u"エラー"); }},
      {"a converted text", [] { (void)Utf8ToWide("text"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Used once on the main thread (what every thread shares is made), then on a thread of its own, whose
    // scratch is not made yet; 3: refused as any allocation is.
    EXPECT_EXIT(
        {
          c.use();
          std::thread([use = c.use] {
            test::RefuseFromNowOn refused;
            try {
              use();
            } catch (const std::bad_alloc&) {
              std::_Exit(3);
            }
            std::_Exit(4);
          }).join();
        },
        testing::ExitedWithCode(3), "");
  }
}

}  // namespace
